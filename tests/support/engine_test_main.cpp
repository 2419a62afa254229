#include <gtest/gtest.h>

#include "engine/platform/application.h"
#include "engine/platform/log.h"
#include "engine/resources/resources.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  engine::PlatformLog::SetMainThread();
  engine::Application::SetConsoleLogging(false);
  // The shipped resources include what this build generated for them.
  engine::Resources::SetOverlay(READINGMAP_ASSETS_DIR "/Resources",
                                READINGMAP_GENERATED_ASSETS_DIR "/Resources");
  return RUN_ALL_TESTS();
}
