#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "app/host/sample_host.h"
#include "app/main_scene.h"
#include "engine/net/http_client.h"
#include "engine/platform/application.h"
#include "engine/platform/host_bridge.h"
#include "engine/platform/pointer.h"
#include "engine/scene/scene.h"
#include "engine/time/clock.h"
#include "engine/time/frame_loop.h"
#include "engine/time/time.h"
#include "net/NetWorkManager.h"
#include "ui/UIManager.h"

// The shipped scene against the sample service and the simulated host, on a manual clock that
// moves 1/60 s a frame, frames unpaced. Members are declared in the order they must outlive
// each other.
class SampleHostFlowTest : public testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60;

  SampleHostFlowTest() {
    engine::SetHostBridge(host.simulator().bridge());
    LoadMainScene(READINGMAP_ASSETS_DIR);
    engine::Application::SetConsoleLogging(false);
    loop.Run(1);
    engine::Time::SetTargetFrameRate(-1);
  }

  ~SampleHostFlowTest() override {
    UIManager::Singleton()->DestroyWindows();
    engine::Scene::Active().Clear();
    UIManager::Singleton()->PopWindow();
    engine::Pointer::Reset();
    engine::SetHostBridge(nullptr);
    engine::Time::Reset();
  }

  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      clock.Advance(kFrame);
      loop.Run(1);
    }
  }

  // False after thirty seconds of real time without `done`: a loaded machine runs the map's
  // 700-frame fly-over slowly. While a request is out, the frames take no time and give the
  // network a moment: the requests' time-outs follow the frame clock, and a loaded machine's
  // service may take more unpaced frames to answer than they allow.
  bool FramesUntil(const std::function<bool()>& done) {
    engine::HttpClient& client = NetWorkManager::Singleton()->GetHttpClient();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      if (client.pendingCount() == 0) {
        Frames(1);
        continue;
      }
      client.Wait(std::chrono::milliseconds(5));
      loop.Run(1);
    }
    return true;
  }

  engine::ManualClock clock;
  engine::FrameLoop loop{clock};
  SampleHost host{std::string(READINGMAP_ASSETS_DIR) + "/sample-service", loop};
};
