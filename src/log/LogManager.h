#pragma once

#include <array>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "engine/platform/log.h"
#include "engine/scene/component.h"

namespace LogUtil {

// One entry handed to the on-screen console.
struct ConsoleLogData {
  engine::LogType type;
  std::string log;
};

using AddLogInConsoleDelegate = std::function<void(const ConsoleLogData&)>;

class LogManager : public engine::Cloneable<LogManager, engine::Behaviour> {
 public:
  static LogManager* Singleton();
  static void SetAddLogInConsoleDelegate(AddLogInConsoleDelegate dele);

  static void Log(std::string_view o);
  static void LogWarning(std::string_view o);
  static void LogError(std::string_view o);
  static void LogException(const std::exception& e);
  static void LogException(std::string_view message);

  void Destroy();
  void OutPutLog(const std::string& condition, const std::string& stackTrace, engine::LogType type);
  void OutPutRecordLog(const std::string& condition);
  void AddLogInConsole(engine::LogType type, const std::string& context);

  bool m_IsShowLog = true;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  // ... declared in the implementation
};

}  // namespace LogUtil
