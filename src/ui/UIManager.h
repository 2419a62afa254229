#pragma once

// Sections: UIManager · templates.

#include <any>
#include <cassert>
#include <optional>
#include <string>
#include <vector>

#include "core/MulticastEvent.h"
#include "core/TSingleton.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "ui/WWindow.h"

// The one registry of the module's windows: creates a window from its resource the first time
// its name is asked for, shows and hides windows by name, keeps the back stack, and relays
// broadcasts (the back key) to the shown windows. Main thread only.
//
// A window's name is the bare name of its resource path ("Prefabs/UI/Common/UINetLoaderWindow"
// gives "UINetLoaderWindow"); lookups compare names exactly and take the first match in
// registration order. The registry and the stack hold weak handles to windows the engine owns;
// the registry decides when a window's object is destroyed.
//
// The back stack forgets destroyed windows: after popping the top (whatever it is: an Immediate
// window is already destroyed when its ToBack pops it), PopWindow drops every window that is gone
// or no longer registered (DestroyWindow unregisters at once, the object goes at the end of the
// frame) before it picks the window to show again.
class UIManager : public TSingleton<UIManager> {
 public:
  void Init() {}

  // A new window from the resource at path (a bare name is looked up in "Prefabs/UI"), inactive
  // and initialised, named after the resource, registered when addToList. nullptr, with a log
  // line, when the resource is missing or has no WWindow.
  WWindow* AddWindow(const std::string& path, bool addToList);
  // Creates the window on first use, shows it with param (empty for none), pushes it on the
  // back stack when it takes part, and draws it above the other windows.
  WWindow* ShowWindow(const std::string& path);
  WWindow* ShowWindow(const std::string& path, std::any param);
  // Leaves the back stack alone.
  void HideWindow(const std::string& path);
  void HideWindows();
  // Pops the top window and shows the one beneath again, with the parameter it last received.
  void PopWindow();
  // Destroys the registered window of wWindow's name (at the end of the frame) and unregisters
  // it; nothing for nullptr.
  void DestroyWindow(WWindow* wWindow);
  // Destroys and unregisters every window, then removes every broadcast subscriber.
  void DestroyWindows();

  WWindow* GetWindow(const std::string& path);
  // The window of exactly this name as T; nullptr when there is none, or when it is hidden and
  // !bIncludeHide. T must be the window's class.
  template <class T>
  T* GetWindow(const std::string& windowName, bool bIncludeHide);
  // Whether the window of exactly this name is registered and active.
  bool GetWindowActive(const std::string& windowName);
  // The sibling index of the root's last child; 0 without a root or children.
  static int GetTopWindowIndex();
  // The name of the last active window in the root's hierarchy, depth first.
  std::optional<std::string> GetCurrentHighestWindow();

  // Calls every subscriber of WindowEvent, in subscription order.
  void BroadCast(const std::string& param) { WindowEvent.Invoke(param); }

  // Removes exactly this window from the registry: its object is being destroyed.
  void ForgetWindow(const WWindow& window);

  // Registered windows in registration order, and the back stack, bottom first.
  const std::vector<engine::Ref<WWindow>>& Windows() const { return m_Windows_; }
  const std::vector<engine::Ref<WWindow>>& CurrentQueue() const { return m_CurrentQueue_; }

  // Parent of new windows; set by the window root before its first frame.
  engine::Ref<engine::Transform> m_gRootTrans;
  // The shown windows' broadcast subscriptions (see WWindow::Show and Hide).
  MulticastEvent<const std::string&> WindowEvent;

 private:
  friend class TSingleton<UIManager>;
  UIManager() = default;

  WWindow* FindRegistered(const std::string& name) const;
  bool IsRegistered(const WWindow& window) const;
  void PushWindow(WWindow& window);
  void ForgetDestroyedWindows();

  std::vector<engine::Ref<WWindow>> m_CurrentQueue_;
  std::vector<engine::Ref<WWindow>> m_Windows_;
};

// ---- templates ----------------------------------------------------------------------------------

template <class T>
T* UIManager::GetWindow(const std::string& windowName, bool bIncludeHide) {
  WWindow* window = FindRegistered(windowName);
  if (!window || (!bIncludeHide && !window->activeInHierarchy())) return nullptr;
  T* typed = dynamic_cast<T*>(window);
  assert(typed && "the window is not of the class asked for");
  return typed;
}
