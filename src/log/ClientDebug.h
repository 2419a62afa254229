#pragma once

#include <cstdint>

#include "engine/scene/behaviour.h"
#include "engine/scene/component.h"

// The switch of the tester panels in debug builds: adds the console, the settings panel and the
// frame-rate readout to its object, hidden, and shows or hides them on a hidden gesture: five
// taps with two fingers down (on a desktop: the right mouse button held while the left one
// clicks), the first four within three seconds of the first.
class ClientDebug : public engine::Cloneable<ClientDebug, engine::Behaviour> {
 public:
  static constexpr int kGestureTouches = 2;
  static constexpr std::int32_t kGestureTaps = 5;
  static constexpr float kGestureSeconds = 3;

  // Enables or disables the three panels; outside a debug build a request to show does nothing.
  void SetDebugActive(bool bActive);
  // One step of the gesture, in a frame where the gesture's fingers are down and the primary one
  // was lifted.
  void ContinueClick();

  // Whether the panels are shown.
  bool m_DebugDisplayState = false;
  // Taps counted in the current gesture.
  std::int32_t clickCount = 0;
  // Seconds since start-up of the gesture's first tap; 0 when none.
  float startTime = 0;

 protected:
  void Awake() override;
  void Update() override;
};
