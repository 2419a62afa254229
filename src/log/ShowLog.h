#pragma once

#include <cstdint>
#include <deque>

#include "engine/scene/behaviour.h"
#include "engine/scene/component.h"
#include "engine/scene/math.h"
#include "log/LogManager.h"

// The on-screen log console of debug builds: a button at the top right opens a list of the last
// entries the log manager handed to its console sink, coloured by severity, scrolled by dragging
// over it. Also the sizes every tester panel takes from the screen's height.
class ShowLog : public engine::Cloneable<ShowLog, engine::Behaviour> {
 public:
  static constexpr std::int32_t maxLogCount = 100;

  // 0.9 for each whole 640 pixels of screen height, at most 1.5; read afresh every time.
  static float screenScale();
  static std::int32_t buttonWidth();
  static std::int32_t buttonHeight();
  static std::int32_t fontSize();

  // The console sink: keeps the newest maxLogCount entries, in debug builds only.
  static void AddLogInConsole(const LogUtil::ConsoleLogData& logData);
  static void _ClearLogs();

  // Shared by every console, oldest first; kept while the console is hidden.
  inline static std::deque<LogUtil::ConsoleLogData> logs;

  engine::Vector2 m_ScrollPosition;
  // Whether the list is open.
  bool m_IsShowLog = false;
  // The pointer at the last drag step, in screen pixels (y up).
  engine::Vector2 oldMousePostion;

 protected:
  void Awake() override;
  void OnGUI() override;

 private:
  void DrawList(float screenWidth, float screenHeight);
};
