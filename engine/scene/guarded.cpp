/*
 * Writes misuse reports to the platform log as assert entries; recovering is left to the caller.
 */
#include "engine/scene/guarded.h"

namespace engine {

void ReportMisuse(std::string_view message) {
  PlatformLog::Write(LogType::Assert, message);
}

}  // namespace engine
