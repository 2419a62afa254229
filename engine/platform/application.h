#pragma once

namespace engine {

// Process-wide facts and switches of the application as a whole.
class Application {
 public:
  // Whether this is a debug build. Its value comes from the build option
  // READINGMAP_DEBUG_BUILD; tests may override it to exercise both kinds of build.
  static bool isDebugBuild();
  static void OverrideDebugBuildForTesting(bool isDebug);
  static void ClearDebugBuildOverride();

  static bool fullScreen();
  static void SetFullScreen(bool on);

  // Whether the engine's own console logging (stderr) is on.
  static bool consoleLogging();
  static void SetConsoleLogging(bool on);
};

}  // namespace engine
