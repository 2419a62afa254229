#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/application.h"
#include "support/engine_fixture.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

// A table loader under test: small XML files written on the spot, and every log line captured.
// Debug-level lines are on, so the loaders' own log lines can be checked.
class ConfigTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::Application::OverrideDebugBuildForTesting(true);
  }

  void TearDown() override {
    engine::Application::ClearDebugBuildOverride();
    EngineTest::TearDown();
  }

  // A fresh file holding `xml`.
  std::string Write(const std::string& xml) {
    return dir.WriteFile("table" + std::to_string(++files) + ".xml", xml);
  }
  std::string MissingFile() const { return dir.Child("missing.xml"); }

  std::vector<std::string> Exceptions() const {
    return capture.conditions(engine::LogType::Exception);
  }
  std::vector<std::string> Errors() const { return capture.texts(engine::LogType::Error); }

  TempDir dir;
  LogCapture capture;
  int files = 0;
};
