#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/platform/application.h"
#include "engine/platform/log.h"
#include "engine/platform/paths.h"
#include "engine/resources/resources.h"

// Every test process writes its logs and preferences under a fresh temporary folder of its own,
// and keeps standard error for the test framework's own report.
int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  engine::PlatformLog::SetMainThread();
  engine::Application::SetConsoleLogging(std::getenv("READINGMAP_TEST_CONSOLE") != nullptr);
  std::string pattern =
      (std::filesystem::temp_directory_path() / "readingmap-test-XXXXXX").string();
  const char* dir = mkdtemp(pattern.data());
  if (dir == nullptr) return 1;
  engine::Paths::SetPersistentDataPath(dir);
  engine::Paths::SetDataPath(READINGMAP_ASSETS_DIR);
  // The shipped resources include what this build generated for them.
  engine::Resources::SetOverlay(READINGMAP_ASSETS_DIR "/Resources",
                                READINGMAP_GENERATED_ASSETS_DIR "/Resources");
  engine::Paths::SetStreamingAssetsPath(std::string(READINGMAP_ASSETS_DIR) + "/StreamingAssets");
  int result = RUN_ALL_TESTS();
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
  return result;
}
