#pragma once

// Fuzz targets run millions of inputs: the module's reports, their stack traces and the console
// would take most of the time, so they are switched off. Failures still take the same paths.

#include "engine/platform/application.h"
#include "engine/platform/log.h"
#include "log/LogManager.h"

inline void QuietLogs() {
  engine::Application::SetConsoleLogging(false);
  for (engine::LogType type :
       {engine::LogType::Error, engine::LogType::Assert, engine::LogType::Warning,
        engine::LogType::Log, engine::LogType::Exception})
    engine::PlatformLog::SetStackTraceEnabled(type, false);
  LogUtil::LogManager::Singleton()->m_IsShowLog = false;
}
