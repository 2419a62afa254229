/*
 * Collects log entries into one list shared by every console and draws it over the left half of
 * the screen. Awake registers the static AddLogInConsole as the log manager's sink, so entries
 * arrive whether or not the list is open. Each OnGUI call draws the toggle button first and, while
 * the list is open, handles dragging, the two buttons and then the entries. All sizes come from
 * screenScale.
 */
#include "log/ShowLog.h"

#include <algorithm>

#include "engine/gui/gui.h"
#include "engine/platform/application.h"
#include "engine/platform/pointer.h"
#include "engine/ui/screen.h"

namespace {

// Red is lightened a little so it reads on the list's dark ground.
engine::Color ColorOf(engine::LogType type) {
  switch (type) {
    case engine::LogType::Warning:
      return {1, 0.92f, 0.016f};
    case engine::LogType::Log:
      return {0, 1, 0};
    default:
      // Every type other than Warning and Log lands here.
      return {1, 0.33f, 0.33f};
  }
}

}  // namespace

float ShowLog::screenScale() {
  // Integer division: 1080 pixels give 1 and a scale of 0.9, 1280 give 2 and 1.8, cut to 1.5;
  // below 640 the scale is 0.
  const int wholeTimes = engine::Screen::height() / 640;
  return std::min(static_cast<float>(wholeTimes) * 0.9f, 1.5f);
}

std::int32_t ShowLog::buttonWidth() {
  return static_cast<std::int32_t>(screenScale() * 100);
}

std::int32_t ShowLog::buttonHeight() {
  return static_cast<std::int32_t>(screenScale() * 70);
}

std::int32_t ShowLog::fontSize() {
  return static_cast<std::int32_t>(screenScale() * 14);
}

void ShowLog::AddLogInConsole(const LogUtil::ConsoleLogData& logData) {
  if (!engine::Application::isDebugBuild()) return;
  // Dropping the oldest before adding keeps the list at 100 entries at most.
  if (logs.size() >= static_cast<std::size_t>(maxLogCount)) logs.pop_front();
  logs.push_back(logData);
}

void ShowLog::_ClearLogs() {
  logs.clear();
}

void ShowLog::Awake() {
  LogUtil::LogManager::SetAddLogInConsoleDelegate(&ShowLog::AddLogInConsole);
}

void ShowLog::OnGUI() {
  const float width = static_cast<float>(engine::Screen::width());
  const float height = static_cast<float>(engine::Screen::height());
  const float buttonW = static_cast<float>(buttonWidth());
  const float buttonH = static_cast<float>(buttonHeight());
  engine::Gui::SetFontSize(fontSize());
  engine::Gui::BeginHorizontal();
  engine::Gui::Space(width - buttonW);
  if (engine::Gui::Button(m_IsShowLog ? "HideLog" : "ShowLog", buttonW, buttonH))
    m_IsShowLog = !m_IsShowLog;
  engine::Gui::EndHorizontal();
  if (!m_IsShowLog) return;

  // Starting from the press position makes the first drag step zero instead of a jump from where
  // the last drag ended.
  if (engine::Pointer::GetButtonDown(engine::PointerButton::Primary))
    oldMousePostion = engine::Pointer::position();
  if (engine::Gui::RepeatButton({0, buttonH, width / 2, height - buttonH - 50}, "", false)) {
    const engine::Vector2 now = engine::Pointer::position();
    const engine::Vector2 moved = oldMousePostion - now;
    // Screen y grows upwards, the list's downwards.
    m_ScrollPosition.x += moved.x;
    // Moving the pointer from y 100 to 110 gives moved.y -10, so the offset grows by 10.
    m_ScrollPosition.y -= moved.y;
    oldMousePostion = now;
  }
  if (engine::Gui::Button({0, 0, buttonW, buttonH}, "Clear")) _ClearLogs();
  // DrawList still runs in this call; the list is gone from the next one.
  if (engine::Gui::Button({width / 2 - buttonH - 10, 0, buttonH, buttonH}, "X"))
    m_IsShowLog = false;
  DrawList(width, height);
}

void ShowLog::DrawList(float screenWidth, float screenHeight) {
  const float buttonH = static_cast<float>(buttonHeight());
  // The drag area above takes the presses, as it covers the list.
  engine::Gui::BeginScrollView(m_ScrollPosition, screenWidth / 2, screenHeight - buttonH - 50,
                               false);
  for (const LogUtil::ConsoleLogData& entry : logs) {
    engine::Gui::SetColor(ColorOf(entry.type));
    engine::Gui::Label(entry.log);
  }
  engine::Gui::EndScrollView();
}
