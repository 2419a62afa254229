#pragma once

#include <cstdint>
#include <string>

#include "engine/scene/behaviour.h"
#include "engine/scene/component.h"
#include "engine/scene/math.h"
#include "engine/scene/object.h"

namespace engine {
class GameObject;
}

// The tester's settings panel of debug builds: frame limit, the log switch, system facts, hiding
// the UI or its skeletal animations, clearing the stored preferences, and the time scale. While
// its window is open the module's UI input is off.
class DebugSetting : public engine::Cloneable<DebugSetting, engine::Behaviour> {
 public:
  DebugSetting();

  // Set when the first panel is made; all but fontSize follow the screen at every drawing.
  inline static std::int32_t windowWidth = 0;
  inline static std::int32_t fontSize = 0;
  inline static std::int32_t buttonWidth = 0;
  inline static std::int32_t buttonHeight = 0;

  // Logs the device's facts, one "name----------value" line each, between two rules.
  void ShowSystemInfo();
  // A label as wide as the text's characters at the font size, then a field that edits `target`.
  void ShowContent(std::string& target, const std::string& text);
  // Whether the Return or keypad Enter key went down in this frame.
  bool IsEnterKey();

  // Looked up by name on first need; may be absent.
  engine::Ref<engine::GameObject> m_uiRoot;
  bool m_IsShowWindow = false;
  bool m_IsDebugLog = true;
  bool m_IsShowUI = true;
  bool m_AnimationShow = true;
  engine::Vector2 m_scroll;
  float m_TimeScale = 1;
  // The next speed-up offered: 2, 3, 4, then 2 again.
  std::int32_t m_Multiple = 2;

 protected:
  void OnGUI() override;
  // Hiding the panel closes its window, so the module's input does not stay off unseen.
  void OnDisable() override;

 private:
  void DrawWindowContent();
  void DrawSwitches(float rowWidth);
  void DrawTimeScale(float rowWidth);
  void SetTimeScale(float scale);
  engine::GameObject* UIRoot();
};
