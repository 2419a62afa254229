/*
 * Manages windows by name through two lists of weak handles, the registry and the back stack.
 * ShowWindow finds or creates a window, shows it, then pushes it if it takes part in going back.
 * WWindow::ToBack hides the window and calls PopWindow, which shows the next one that is still
 * registered. Destruction takes a window out of the registry first and leaves stale stack entries
 * for the next PopWindow to drop.
 */
#include "ui/UIManager.h"

#include <algorithm>
#include <utility>

#include "engine/scene/scene.h"
#include "log/LogManager.h"
#include "resources/RPrefab.h"
#include "ui/WindowRoot.h"
#include "util/PathUtils.h"

namespace {

bool HasSeparator(const std::string& path) {
  return path.find_first_of("/\\") != std::string::npos;
}

}  // namespace

WWindow* UIManager::AddWindow(const std::string& path, bool addToList) {
  const std::string name = PathUtils::GetPrefabName(path);
  // "UINetLoaderWindow" gets the UI prefab folder put in front, while
  // "Prefabs/UI/Common/UINetLoaderWindow" is used unchanged.
  const std::string resourcePath =
      HasSeparator(path) ? path : PathUtils::CombinePath(RPrefab::kPrefabUIPath, path);
  engine::GameObject* instance =
      RPrefab::Singleton()->Instantiate(resourcePath, m_gRootTrans.get());
  if (!instance) {
    LogUtil::LogManager::Log("prefab is not found! path=" + path);
    return nullptr;
  }
  WWindow* window = instance->GetComponent<WWindow>();
  if (!window) {
    LogUtil::LogManager::Log("WWindow is not found! path=" + path);
    return nullptr;
  }
  // Lookups compare object names, so the instance must carry the name GetPrefabName gives for this
  // path, or the next ShowWindow would not find it.
  instance->SetName(name);
  // This first SetActive also runs Init, so the tween lengths are measured before any Show.
  window->SetActive(false);
  if (addToList) {
    std::erase_if(m_Windows_, [](const engine::Ref<WWindow>& entry) { return !entry; });
    m_Windows_.emplace_back(window);
  }
  return window;
}

WWindow* UIManager::ShowWindow(const std::string& path) {
  return ShowWindow(path, std::any());
}

WWindow* UIManager::ShowWindow(const std::string& path, std::any param) {
  const std::string name = PathUtils::GetPrefabName(path);
  WWindow* window = FindRegistered(name);
  if (!window) window = AddWindow(path, true);
  if (window) {
    window->Show(std::move(param));
    PushWindow(*window);
    // Comes after Show, which may move a top window to another parent. With three children under
    // the root the top index is 2, so the window asks for index 3.
    window->cachedTransform().SetSiblingIndex(GetTopWindowIndex() + 1);
  }
  LogUtil::LogManager::Log("ShowWindow WindowName=" + name);
  return window;
}

void UIManager::HideWindow(const std::string& path) {
  if (WWindow* window = GetWindow(path)) window->Hide();
}

void UIManager::HideWindows() {
  // A window destroyed at the end of its hide leaves the registry meanwhile.
  const std::vector<engine::Ref<WWindow>> windows = m_Windows_;
  for (const engine::Ref<WWindow>& window : windows) {
    if (WWindow* live = window.get()) live->Hide();
  }
}

// With A, B and C on the stack and B already destroyed, popping C also drops B and shows A. It
// calls Show() directly rather than ShowWindow, so A is not pushed a second time and keeps its
// last parameter.
void UIManager::PopWindow() {
  if (m_CurrentQueue_.empty()) return;
  m_CurrentQueue_.pop_back();
  ForgetDestroyedWindows();
  if (!m_CurrentQueue_.empty()) m_CurrentQueue_.back()->Show();
}

// Matches by name, so the window destroyed is the first registered one of that name, which need
// not be wWindow itself. If none is registered, nothing happens.
void UIManager::DestroyWindow(WWindow* wWindow) {
  if (!wWindow) return;
  const std::string& name = wWindow->cachedGameObject().name();
  auto found = std::find_if(m_Windows_.begin(), m_Windows_.end(),
                            [&name](const engine::Ref<WWindow>& entry) {
                              return entry && entry->cachedGameObject().name() == name;
                            });
  if (found == m_Windows_.end()) return;
  // Taken before the erase, which invalidates the iterator.
  engine::GameObject& object = (*found)->cachedGameObject();
  m_Windows_.erase(found);
  RPrefab::Singleton()->Destroy(&object);
}

void UIManager::DestroyWindows() {
  // The registry is emptied before the first Destroy, so no lookup can return a window that is
  // about to go. The back stack keeps its entries; being unregistered, they fall out at the next
  // PopWindow.
  const std::vector<engine::Ref<WWindow>> windows = std::exchange(m_Windows_, {});
  for (const engine::Ref<WWindow>& window : windows) {
    if (WWindow* live = window.get()) RPrefab::Singleton()->Destroy(&live->cachedGameObject());
  }
  WindowEvent.RemoveAll();
}

WWindow* UIManager::GetWindow(const std::string& path) {
  return FindRegistered(PathUtils::GetPrefabName(path));
}

bool UIManager::GetWindowActive(const std::string& windowName) {
  WWindow* window = FindRegistered(windowName);
  return window && window->activeInHierarchy();
}

int UIManager::GetTopWindowIndex() {
  WindowRoot* root = WindowRoot::s_Current;
  if (!root) return 0;
  const int children = root->cachedTransform().childCount();
  // An empty root and a root with one child both give 0.
  return children == 0 ? 0 : children - 1;
}

std::optional<std::string> UIManager::GetCurrentHighestWindow() {
  WindowRoot* root = WindowRoot::s_Current;
  if (!root) return std::nullopt;
  std::vector<WWindow*> shown = root->cachedGameObject().GetComponentsInChildren<WWindow>(false);
  if (shown.empty()) return std::nullopt;
  return shown.back()->cachedGameObject().name();
}

// Compares object ids, not names, so a newer window of the same name stays registered.
void UIManager::ForgetWindow(const WWindow& window) {
  std::erase_if(m_Windows_, [&window](const engine::Ref<WWindow>& entry) {
    return entry.id() == window.objectId();
  });
}

WWindow* UIManager::FindRegistered(const std::string& name) const {
  for (const engine::Ref<WWindow>& entry : m_Windows_) {
    WWindow* window = entry.get();
    if (window && window->cachedGameObject().name() == name) return window;
  }
  return nullptr;
}

bool UIManager::IsRegistered(const WWindow& window) const {
  return std::any_of(
      m_Windows_.begin(), m_Windows_.end(),
      [&window](const engine::Ref<WWindow>& entry) { return entry.id() == window.objectId(); });
}

// Does not look for duplicates: a window shown twice stands on the stack twice.
void UIManager::PushWindow(WWindow& window) {
  if (window.m_NeedBack) m_CurrentQueue_.emplace_back(&window);
}

void UIManager::ForgetDestroyedWindows() {
  std::erase_if(m_CurrentQueue_, [this](const engine::Ref<WWindow>& entry) {
    // The empty check must come first, since it guards the dereference. The registry check catches
    // a window that was unregistered but whose object still exists until the end of the frame.
    return !entry || !IsRegistered(*entry);
  });
}
