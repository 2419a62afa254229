/*
 * Adds three panels to its object and toggles them with a tap gesture that Update polls in debug
 * builds only; clickCount and startTime carry the gesture from frame to frame.
 */
#include "log/ClientDebug.h"

#include "engine/platform/application.h"
#include "engine/platform/pointer.h"
#include "engine/scene/game_object.h"
#include "engine/time/time.h"
#include "log/DebugSetting.h"
#include "log/ShowLog.h"
#include "log/WFPS.h"

void ClientDebug::Awake() {
  engine::GameObject& object = gameObject();
  object.AddComponent<ShowLog>();
  object.AddComponent<DebugSetting>();
  object.AddComponent<WFPS>();
  m_DebugDisplayState = false;
  SetDebugActive(false);
}

void ClientDebug::Update() {
  if (engine::Application::isDebugBuild()) ContinueClick();
}

void ClientDebug::SetDebugActive(bool bActive) {
  // Only showing is refused; hiding goes through in any build, as Awake needs.
  if (bActive && !engine::Application::isDebugBuild()) return;
  engine::GameObject& object = gameObject();
  if (auto* setting = object.GetComponent<DebugSetting>()) setting->SetEnabled(bActive);
  if (auto* console = object.GetComponent<ShowLog>()) console->SetEnabled(bActive);
  if (auto* rate = object.GetComponent<WFPS>()) rate->SetEnabled(bActive);
}

void ClientDebug::ContinueClick() {
  if (engine::Pointer::touchCount() != kGestureTouches ||
      !engine::Pointer::GetButtonUp(engine::PointerButton::Primary)) {
    return;
  }
  const float now = engine::Time::realtimeSinceStartup();
  if (clickCount == 0) startTime = now;
  // clickCount holds the taps before this one, so 4 makes this the fifth.
  if (clickCount >= kGestureTaps - 1) {
    clickCount = 0;
    startTime = 0;
    m_DebugDisplayState = !m_DebugDisplayState;
    SetDebugActive(m_DebugDisplayState);
  }
  // After a toggle startTime is 0, so the count stays 0. A tap that comes too late also gives 0
  // and does not itself start a new gesture.
  clickCount = startTime > 0 && now - startTime <= kGestureSeconds ? clickCount + 1 : 0;
}
