#include "ui/WindowRoot.h"

#include "log/LogManager.h"

void WindowRoot::Start() {
  s_Current = this;
  std::vector<engine::GameObject*> tagged = engine::GameObject::FindGameObjectsWithTag("event");
  m_sEventSystem_ = tagged.size() == 1 ? tagged.front() : nullptr;
  if (!m_sEventSystem_) {
    LogUtil::LogManager::LogError("can not find event system!");
    return;
  }
  m_sEventSystem_->MarkDontDestroyOnLoad();
}

void WindowRoot::OnDestroy() {
  if (s_Current == this) s_Current = nullptr;
}

void WindowRoot::SetEventSystemEnabled(bool bEnabled) {
  if (engine::GameObject* eventSystem = m_sEventSystem_.get()) eventSystem->SetActive(bEnabled);
}

bool WindowRoot::IsEventSystemEnabled() const {
  engine::GameObject* eventSystem = m_sEventSystem_.get();
  return eventSystem != nullptr && eventSystem->activeInHierarchy();
}

std::unique_ptr<engine::Component> WindowRoot::Clone() const {
  return std::make_unique<WindowRoot>(*this);
}
