/*
 * Publishes the live UI root and connects it to the rest of the UI. Awake sets s_Current, then
 * Start hands the root transform to UIManager, looks up the shared event object and shrinks the
 * canvas on a notched screen. Neither of them calls InitRoot, so the pool exists only once a
 * caller has asked for it.
 */
#include "ui/WindowRoot.h"

#include <string>

#include "core/Global.h"
#include "core/Platform.h"
#include "log/LogManager.h"
#include "resources/RPrefab.h"
#include "ui/UIManager.h"
#include "util/PathUtils.h"

engine::RectTransform* WindowRoot::canvasRect() {
  return cachedGameObject().GetComponentInParent<engine::RectTransform>(true);
}

void WindowRoot::InitRoot() {
  // Repeated calls do nothing while the pool lives; once the reference is empty again, the next
  // call builds a new pool.
  if (UIPool) return;
  const std::string path =
      PathUtils::CombinePath(RPrefab::kPrefabUIPath, Global::strUIPoolName, Global::strUIPoolName);
  engine::GameObject* pool = RPrefab::Singleton()->Instantiate(path, cachedTransform().parent());
  UIPool = pool ? pool->GetComponent<engine::ObjectPool>() : nullptr;
  if (!UIPool) LogUtil::LogManager::LogError("UIPool is not found! path=" + path);
}

void WindowRoot::SetEventSystemEnabled(bool bEnabled) {
  if (engine::GameObject* eventSystem = m_sEventSystem_.get()) eventSystem->SetActive(bEnabled);
}

bool WindowRoot::IsEventSystemEnabled() {
  engine::GameObject* eventSystem = m_sEventSystem_.get();
  return eventSystem != nullptr && eventSystem->activeInHierarchy();
}

std::unique_ptr<engine::Component> WindowRoot::Clone() const {
  return std::make_unique<WindowRoot>(*this);
}

void WindowRoot::RemapReferences(const engine::CloneMap& map) {
  // The copy constructor carries over just this reference, which still points into the source tree
  // until it is remapped here.
  windowTop = map.Remap(windowTop);
}

void WindowRoot::Awake() {
  s_Current = this;
}

void WindowRoot::Start() {
  s_Current = this;
  if (engine::Transform* parent = cachedTransform().parent())
    parent->gameObject().MarkDontDestroyOnLoad();
  UIManager::Singleton()->m_gRootTrans = &cachedTransform();
  m_sEventSystem_ = RPrefab::Singleton()->Find("event");
  if (!m_sEventSystem_) {
    LogUtil::LogManager::LogError("can not find event system!");
  } else {
    m_sEventSystem_->MarkDontDestroyOnLoad();
  }
  IpxSetting();
}

void WindowRoot::OnDestroy() {
  // A newer root may already have replaced this one, and its registration must survive the old
  // root's destruction.
  if (s_Current == this) s_Current = nullptr;
  UIPool.Reset();
  WObject::OnDestroy();
}

void WindowRoot::IpxSetting() {
  if (!Platform::IsIpx()) return;
  if (engine::RectTransform* rect = canvasRect()) {
    rect->SetSizeWithCurrentAnchors(engine::Axis::Vertical,
                                    rect->rect().height - Global::IPX_NOTCH_INSET);
  }
}
