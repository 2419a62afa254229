#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <algorithm>
#include <functional>
#include <string>

#include "app/host/sample_host.h"
#include "app/main_scene.h"
#include "engine/platform/application.h"
#include "engine/platform/host_bridge.h"
#include "engine/scene/scene.h"
#include "engine/time/clock.h"
#include "engine/time/frame_loop.h"
#include "engine/time/time.h"
#include "screens/map/UIBeginReadWindow.h"
#include "ui/UIManager.h"
#include "ui/WindowRoot.h"

namespace {

// The shipped scene against the sample service and the simulated host, on the real clock with
// frames unpaced, as a user's session runs it.
class ReadingFlowTest : public testing::Test {
 protected:
  ReadingFlowTest() {
    engine::SetHostBridge(host.simulator().bridge());
    LoadMainScene(READINGMAP_ASSETS_DIR);
    // The application turns the console on in debug builds; the test's report stays readable.
    engine::Application::SetConsoleLogging(false);
    loop.Run(1);
    engine::Time::SetTargetFrameRate(-1);
  }

  ~ReadingFlowTest() override {
    UIManager::Singleton()->DestroyWindows();
    engine::Scene::Active().Clear();
    UIManager::Singleton()->PopWindow();
    engine::SetHostBridge(nullptr);
    engine::Time::Reset();
  }

  // False after five seconds of real time without `done`.
  bool FramesUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      loop.Run(1);
    }
    return true;
  }

  bool HostWasCalled(const std::string& call) {
    const auto& calls = host.simulator().calls();
    return std::find(calls.begin(), calls.end(), call) != calls.end();
  }

  engine::RealClock clock;
  engine::FrameLoop loop{clock};
  SampleHost host{std::string(READINGMAP_ASSETS_DIR) + "/sample-service", loop};
};

TEST_F(ReadingFlowTest, ALevelOpensWithItsCoversAndHandsTheReadingToTheHost) {
  host.simulator().Send("ForceInit");
  ASSERT_TRUE(FramesUntil([&] { return HostWasCalled("unity://method/OnUnityInitComplete"); }));

  auto* window = dynamic_cast<UIBeginReadWindow*>(
      UIManager::Singleton()->ShowWindow("UIBeginReadWindow", std::int32_t(1)));
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(window->bLock) << "the first level is open to a new reader";
  ASSERT_FALSE(window->books.empty());
  ASSERT_TRUE(FramesUntil([&] {
    auto* book = window->books[0]->gameObject().GetComponent<BookItem>();
    return book && book->image && book->image->texture() &&
           book->image->texture()->name() != BookItem::kLoadingSprite;
  })) << "the first cover came from the service";

  window->OnBeginClick();
  EXPECT_TRUE(HostWasCalled("unity://method/OnBeginRead?CategoryId=2&TaskID=1"));
}

}  // namespace
