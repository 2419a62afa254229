/*
 * Draws a settings window in immediate mode: each OnGUI pass lays out the controls again and acts
 * on a press in the same call that draws the button. OnGUI draws the open/close button and, while
 * the window is open, hands DrawWindowContent to it, which calls the switch and time scale rows in
 * turn. The flags kept between passes choose the button labels, while frame rate and time scale
 * are read back from the engine.
 */
#include "log/DebugSetting.h"

#include <cstdio>
#include <mutex>

#include "data/PlayerPrefsSystem.h"
#include "engine/gui/gui.h"
#include "engine/platform/system_info.h"
#include "engine/platform/utf.h"
#include "engine/scene/game_object.h"
#include "engine/time/time.h"
#include "engine/ui/screen.h"
#include "engine/widgets/skeleton_view.h"
#include "log/LogManager.h"
#include "log/ShowLog.h"
#include "ui/WindowRoot.h"

namespace {

constexpr float kRowGap = 8;

// The width of each of `count` buttons sharing a row.
float ShareOf(float rowWidth, int count) {
  // The gaps lie between buttons only: 3 buttons in a row 316 wide share 316 - 2 * 8 = 300, so
  // each gets 100.
  return (rowWidth - kRowGap * static_cast<float>(count - 1)) / static_cast<float>(count);
}

std::string ScaleText(float value) {
  char text[32];
  // %g drops trailing zeros, so 4 shows as "4" and 1.5 as "1.5".
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

}  // namespace

DebugSetting::DebugSetting() {
  static std::once_flag classSetUp;
  // Later panels, clones included, skip this, so a fontSize changed in the meantime survives.
  std::call_once(classSetUp, [] {
    windowWidth = engine::Screen::width();
    fontSize = ShowLog::fontSize();
    buttonWidth = ShowLog::buttonWidth();
    buttonHeight = ShowLog::buttonHeight();
  });
}

void DebugSetting::OnGUI() {
  const float width = static_cast<float>(engine::Screen::width());
  const float height = static_cast<float>(engine::Screen::height());
  windowWidth = engine::Screen::width();
  buttonWidth = ShowLog::buttonWidth();
  buttonHeight = ShowLog::buttonHeight();
  const float buttonW = static_cast<float>(buttonWidth);
  const float buttonH = static_cast<float>(buttonHeight);
  engine::Gui::SetFontSize(fontSize);
  engine::Gui::BeginHorizontal();
  // Leaves two button widths and 5 more for this button and what lies right of it: at width 1000
  // with buttons of 100, the space is 795.
  engine::Gui::Space(width - 2 * buttonW - 5);
  if (engine::Gui::Button(m_IsShowWindow ? "CloseSetting" : "OpenSetting", buttonW, buttonH)) {
    const bool wasOpen = m_IsShowWindow;
    m_IsShowWindow = !wasOpen;
    // Input gets the opposite of the new window state: opening passes false, closing passes true.
    WindowRoot::SetEventSystemEnabled(wasOpen);
  }
  engine::Gui::EndHorizontal();
  if (!m_IsShowWindow) return;

  engine::Gui::SetBackgroundColor(engine::Color::black());
  const float window = static_cast<float>(windowWidth);
  // Keeps one button height free above and below: on a screen 720 high with buttons of 60, the
  // window starts at 60 and is 600 high.
  engine::Gui::Window(1, {(width - window) / 2, buttonH, window, height - 2 * buttonH},
                      "DebugSetting", [this] { DrawWindowContent(); });
}

void DebugSetting::OnDisable() {
  // A closed window has not turned input off, so it must not turn it on either; something else may
  // have disabled it.
  if (!m_IsShowWindow) return;
  m_IsShowWindow = false;
  WindowRoot::SetEventSystemEnabled(true);
}

void DebugSetting::DrawWindowContent() {
  engine::Gui::BeginScrollView(m_scroll, 0, 0);
  // Room for the scroll bar.
  const float rowWidth = engine::Gui::availableWidth() - 24;
  const float buttonH = static_cast<float>(buttonHeight);
  engine::Gui::Label("Settings:");
  engine::Gui::BeginHorizontal();
  if (engine::Gui::Button(engine::Time::targetFrameRate() == 45 ? "UnLimitFrame" : "LimitFrame",
                          ShareOf(rowWidth, 2), buttonH)) {
    // The engine's rate is itself the state, so a change made elsewhere shows in the label. A rate
    // other than 45 counts as unlimited here and the next press sets 45.
    engine::Time::SetTargetFrameRate(engine::Time::targetFrameRate() == 45 ? -1 : 45);
  }
  if (engine::Gui::Button(m_IsDebugLog ? "CloseLog" : "OpenLog", ShareOf(rowWidth, 2), buttonH)) {
    m_IsDebugLog = !m_IsDebugLog;
    // This mutes more than plain logs: LogManager also drops warnings, errors and exceptions while
    // the flag is off.
    LogUtil::LogManager::Singleton()->m_IsShowLog = m_IsDebugLog;
  }
  engine::Gui::EndHorizontal();
  engine::Gui::Label("LogicSettings:");
  if (engine::Gui::Button("SystemInfo", rowWidth, buttonH)) ShowSystemInfo();
  engine::Gui::Label("LogicSettings:");
  DrawSwitches(rowWidth);
  DrawTimeScale(rowWidth);
  engine::Gui::EndScrollView();
}

void DebugSetting::DrawSwitches(float rowWidth) {
  const float buttonW = ShareOf(rowWidth, 3);
  const float buttonH = static_cast<float>(buttonHeight);
  engine::Gui::BeginHorizontal();
  if (engine::Gui::Button(m_IsShowUI ? "HideUI" : "ShowUI", buttonW, buttonH)) {
    m_IsShowUI = !m_IsShowUI;
    // The flag flips even when no root is found, so the label then changes without any effect on
    // the UI.
    if (engine::GameObject* root = UIRoot()) root->SetActive(m_IsShowUI);
  }
  if (engine::Gui::Button(m_AnimationShow ? "HideUIAnimation" : "ShowUIAnimation", buttonW,
                          buttonH)) {
    m_AnimationShow = !m_AnimationShow;
    if (engine::GameObject* root = UIRoot()) {
      // Reaches only the views that exist at the press; one added later keeps its own state until
      // the next press.
      for (engine::SkeletonView* view : root->GetComponentsInChildren<engine::SkeletonView>(true))
        view->SetEnabled(m_AnimationShow);
    }
  }
  if (engine::Gui::Button("ClearRecord", buttonW, buttonH)) {
    PlayerPrefsSystem::Singleton()->Clear();
    // Clear does not flush by itself.
    PlayerPrefsSystem::Singleton()->Save();
  }
  engine::Gui::EndHorizontal();
}

void DebugSetting::DrawTimeScale(float rowWidth) {
  const float buttonW = static_cast<float>(buttonWidth);
  const float buttonH = static_cast<float>(buttonHeight);
  engine::Gui::Label("TimeSacle:");
  engine::Gui::BeginHorizontal();
  const float scale =
      engine::Gui::HorizontalSlider(engine::Time::timeScale(), 0, 4, rowWidth - buttonW - kRowGap);
  engine::Gui::Label(ScaleText(scale), buttonW);
  // Written back at every drawing, before the buttons below, so that a button pressed in this pass
  // has the last word and the slider starts from its value next time. m_TimeScale is not touched
  // here; it follows the buttons only.
  engine::Time::SetTimeScale(scale);
  engine::Gui::EndHorizontal();
  engine::Gui::BeginHorizontal();
  if (engine::Gui::Button("X" + std::to_string(m_Multiple), buttonW, buttonH)) {
    // Applied before stepping on, so the speed matches the label that was pressed: "X4" sets 4,
    // then the label returns to "X2".
    SetTimeScale(static_cast<float>(m_Multiple));
    m_Multiple = m_Multiple >= 4 ? 2 : m_Multiple + 1;
  }
  if (engine::Gui::Button("Max", buttonW, buttonH)) SetTimeScale(4);
  if (engine::Gui::Button("Pause", buttonW, buttonH)) SetTimeScale(0);
  if (engine::Gui::Button("Reset", buttonW, buttonH)) SetTimeScale(1);
  engine::Gui::EndHorizontal();
}

void DebugSetting::SetTimeScale(float scale) {
  engine::Time::SetTimeScale(scale);
  m_TimeScale = scale;
}

engine::GameObject* DebugSetting::UIRoot() {
  // A failed lookup is not remembered, so the next call searches again.
  if (!m_uiRoot) m_uiRoot = engine::GameObject::Find("UIWindowRoot");
  return m_uiRoot.get();
}

void DebugSetting::ShowSystemInfo() {
  std::string text = "\n==========================SystemInfo==========================\n";
  for (const auto& [name, value] : engine::ReadSystemInfo())
    text.append(name).append("----------").append(value).append("\n");
  text += "==============================================================";
  // Sent as one entry, so other threads' logs cannot fall between its lines. Nothing appears while
  // the log switch is off.
  LogUtil::LogManager::Log(text);
}

void DebugSetting::ShowContent(std::string& target, const std::string& text) {
  engine::Gui::BeginHorizontal();
  // Counted in UTF-16 units, not bytes: "é" is two bytes in UTF-8 but counts once, so five such
  // letters at font size 20 give a width of 100. A character beyond the basic plane counts twice.
  const auto length = static_cast<float>(engine::Utf8ToUtf16(text).size());
  engine::Gui::Label(text, length * static_cast<float>(fontSize));
  engine::Gui::TextField(target, static_cast<float>(buttonWidth), static_cast<float>(buttonHeight));
  engine::Gui::EndHorizontal();
}

bool DebugSetting::IsEnterKey() {
  return engine::Gui::EnterKeyDown();
}
