#pragma once

#include <exception>
#include <string_view>

#include "engine/platform/log.h"

namespace engine {

// Runs a hook of game code. A failure is logged and goes no further, so one failing behaviour
// does not stop the frame for the others.
template <class F>
void Guarded(F&& hook) {
  try {
    hook();
  } catch (const std::exception& e) {
    PlatformLog::WriteException(e);
  } catch (...) {
    PlatformLog::Write(LogType::Exception, "unknown exception in a hook");
  }
}

// Reports a misuse of the scene API by our own code with severity Assert; the call that was
// misused then does nothing.
void ReportMisuse(std::string_view message);

}  // namespace engine
