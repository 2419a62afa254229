/*
 * Holds the process-wide switches in separate atomics, so threads can read and set them without a
 * lock. The debug answer falls back to the compile-time default while no override is set.
 */
#include "engine/platform/application.h"

#include <atomic>

namespace engine {
namespace {

// -1: no override, 0/1: overridden value.
std::atomic<int> g_debugOverride{-1};
std::atomic<bool> g_fullScreen{false};
std::atomic<bool> g_consoleLogging{true};

}  // namespace

bool Application::isDebugBuild() {
  // One load serves both the check and the result, so a concurrent change cannot split them.
  int overridden = g_debugOverride.load();
  if (overridden >= 0) return overridden == 1;
  return READINGMAP_DEBUG_BUILD_DEFAULT != 0;
}

void Application::OverrideDebugBuildForTesting(bool isDebug) {
  g_debugOverride = isDebug ? 1 : 0;
}
void Application::ClearDebugBuildOverride() {
  g_debugOverride = -1;
}

bool Application::fullScreen() {
  return g_fullScreen;
}
void Application::SetFullScreen(bool on) {
  g_fullScreen = on;
}

bool Application::consoleLogging() {
  return g_consoleLogging;
}
void Application::SetConsoleLogging(bool on) {
  g_consoleLogging = on;
}

}  // namespace engine
