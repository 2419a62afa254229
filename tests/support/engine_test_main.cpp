#include <gtest/gtest.h>

#include "engine/platform/application.h"
#include "engine/platform/log.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  engine::PlatformLog::SetMainThread();
  engine::Application::SetConsoleLogging(false);
  return RUN_ALL_TESTS();
}
