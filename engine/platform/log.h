#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

// Severities of the platform log; the values are stable (they index per-severity files).
enum class LogType : int { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

// "Error", "Assert", "Warning", "Log", "Exception".
constexpr const char* LogTypeName(LogType type) {
  switch (type) {
    case LogType::Error:
      return "Error";
    case LogType::Assert:
      return "Assert";
    case LogType::Warning:
      return "Warning";
    case LogType::Log:
      return "Log";
    case LogType::Exception:
      return "Exception";
  }
  return "Unknown";
}

// The texts live for the call only: a handler that keeps one copies it.
using LogHandler =
    std::function<void(std::string_view condition, std::string_view stackTrace, LogType type)>;
using LogSubscription = std::uint64_t;

// The platform log. Every message goes to standard error (when console logging is on) and to the
// subscribers. A message logged on the main thread is delivered on the main-thread event; one
// logged on another thread is delivered, on that thread, on the any-thread event. Each message is
// delivered exactly once.
class PlatformLog {
 public:
  static void Write(LogType type, std::string_view message);
  // Logs a caught failure as severity Exception: its rendered text, with its stack trace.
  static void WriteException(const std::exception& e);

  static LogSubscription SubscribeMainThread(LogHandler handler);
  static LogSubscription SubscribeAnyThread(LogHandler handler);
  static void Unsubscribe(LogSubscription subscription);

  // The thread that calls this becomes the main thread (by default the first thread that logs).
  static void SetMainThread();
  static bool IsMainThread();

  // Which severities carry a stack trace (collecting one costs tens of microseconds):
  // by default Error, Assert and Exception do, Warning and Log do not.
  static void SetStackTraceEnabled(LogType type, bool enabled);
};

// The calling thread's stack, one frame per line, innermost first, skipping `skip` frames
// of the caller's own.
std::string CurrentStackTrace(int skip = 0);

}  // namespace engine
