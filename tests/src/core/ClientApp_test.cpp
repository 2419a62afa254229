/*
 * Runs a ClientApp component through simulated frames and checks what its creation, first frame,
 * key handling, host messages and shutdown leave behind. Most tests build a small scene with
 * BuildScene, advance it with StepFrames, and then read the captured log or the static pointers of
 * ClientManager. The scene has to be complete before the first frame, because that frame builds
 * the managers. UIManager and LogManager are singletons that outlive a single test, so subscribers
 * and switches changed here are put back before the test ends.
 */
#include "core/ClientApp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "engine/platform/application.h"
#include "engine/platform/host_messages.h"
#include "engine/platform/input.h"
#include "engine/platform/log.h"
#include "engine/scene/game_object.h"
#include "engine/time/time.h"
#include "engine/tween/tweens.h"
#include "log/LogManager.h"
#include "support/engine_fixture.h"
#include "support/log_capture.h"
#include "ui/UIManager.h"
#include "ui/WindowRoot.h"

namespace {

class ClientAppTest : public EngineTest {
 protected:
  void TearDown() override {
    // Done for each test, so an override left by a test that stopped early does not carry into the
    // next one.
    engine::Application::ClearDebugBuildOverride();
    EngineTest::TearDown();
  }

  // The scene the module expects; without a root the first frame must fail.
  ClientApp* BuildScene(bool withRoot = true) {
    eventSystem_ = engine::GameObject::Create("EventSystem");
    eventSystem_->SetTag("event");
    if (withRoot) engine::GameObject::Create("UIWindowRoot")->AddComponent<WindowRoot>();
    return engine::GameObject::Create("Main")->AddComponent<ClientApp>();
  }

  engine::GameObject* eventSystem_ = nullptr;
};

TEST_F(ClientAppTest, FirstFrameBuildsTheManagersInOrderWithOneLineEach) {
  LogCapture capture;
  ClientApp* app = BuildScene();
  StepFrames(1, 0.016);

  // The managers' own loads log lines of their own in between.
  const std::vector<std::string> managerLines = {
      "RAssetMap Initial OK!",      "GameConfig Initial OK!",    "TextConfig Initial OK!",
      "NetWorkManager Initial OK!", "m_DataManager Initial OK!", "m_BundleManager Initial OK!",
      "UIManager Initial OK!",      "AudioManager Initial OK"};
  std::vector<std::string> found;
  // Other log lines are ignored, but order and repeats are kept, so the comparison below fails on
  // a missing, doubled or misplaced manager line.
  for (const std::string& text : capture.texts(engine::LogType::Log))
    if (std::find(managerLines.begin(), managerLines.end(), text) != managerLines.end())
      found.push_back(text);
  EXPECT_EQ(found, managerLines);
  EXPECT_TRUE(capture.conditions(engine::LogType::Exception).empty());
  EXPECT_TRUE(app->m_bInited_);
  ASSERT_NE(app->m_sClientManager, nullptr);
  EXPECT_NE(ClientManager::m_AudioManager_, nullptr);
  // Input was switched off for the set-up and on again.
  EXPECT_TRUE(eventSystem_->activeSelf());
}

TEST_F(ClientAppTest, WithoutAWindowRootTheFirstFrameFailsOnceAndBuildsNothing) {
  LogCapture capture;
  ClientApp* app = BuildScene(false);
  StepFrames(3, 0.016);

  // Three frames were stepped, so a set-up that was tried again on each frame would show up as
  // three exceptions.
  std::vector<std::string> failures = capture.conditions(engine::LogType::Exception);
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_TRUE(failures[0].starts_with("NullReferenceException: ")) << failures[0];
  EXPECT_EQ(app->m_sClientManager, nullptr);
  EXPECT_TRUE(capture.texts(engine::LogType::Log).empty());
}

TEST_F(ClientAppTest, EscapeIsBroadcastOncePerPress) {
  BuildScene();
  StepFrames(1, 0.016);
  std::vector<std::string> broadcasts;
  UIManager::Singleton()->WindowEvent.Add([&](const std::string& m) { broadcasts.push_back(m); });

  // Two key-downs without a key-up and a frame in which nothing is queued must still add up to one
  // broadcast.
  engine::Input::QueueKeyDown(engine::KeyCode::Escape);
  StepFrames(1, 0.016);
  engine::Input::QueueKeyDown(engine::KeyCode::Escape);  // still held: a repeat, not a press
  StepFrames(2, 0.016);
  EXPECT_EQ(broadcasts, std::vector<std::string>{"Escape"});

  engine::Input::QueueKeyUp(engine::KeyCode::Escape);
  // Release and new press are queued for the same frame, and that still counts as a second press.
  engine::Input::QueueKeyDown(engine::KeyCode::Escape);
  StepFrames(1, 0.016);
  EXPECT_EQ(broadcasts.size(), 2u);
  // The subscriber refers to the local vector, and the singleton outlives this test.
  UIManager::Singleton()->WindowEvent.RemoveAll();
}

TEST_F(ClientAppTest, TickTakesTheFrameTimeInWholeMilliseconds) {
  // 0.0169 s is 16.9 ms: the fraction is cut off, not rounded up to 17.
  EXPECT_EQ(ClientApp::FrameMilliseconds(0.0169f), 16);
  EXPECT_EQ(ClientApp::FrameMilliseconds(0.0f), 0);
  EXPECT_EQ(ClientApp::FrameMilliseconds(1.0f), 1000);
}

TEST_F(ClientAppTest, CreationSetsFrameRateScreenAndTheLogSwitchFromTheBuildType) {
  for (bool debugBuild : {true, false}) {
    engine::Application::OverrideDebugBuildForTesting(debugBuild);
    engine::Application::SetFullScreen(true);
    // No frame is stepped in this loop, so everything checked below is already in place when
    // AddComponent returns.
    ClientApp* app = BuildScene();
    EXPECT_EQ(LogUtil::LogManager::Singleton()->m_IsShowLog.load(), debugBuild);
    EXPECT_EQ(engine::Time::targetFrameRate(), 60);
    EXPECT_GE(engine::Tweens::capacity(), 100u);
    EXPECT_FALSE(engine::Application::fullScreen());
    EXPECT_TRUE(app->gameObject().dontDestroyOnLoad());
  }
  // The last pass leaves the switch false in a singleton that other tests share.
  LogUtil::LogManager::Singleton()->m_IsShowLog = true;
}

TEST_F(ClientAppTest, QuitTearsDownTheManagersAndDropsTheClientManager) {
  ClientApp* app = BuildScene();
  StepFrames(1, 0.016);
  // Gives the event a subscriber, so that the size of 0 after the quit proves a removal.
  UIManager::Singleton()->WindowEvent.Add([](const std::string&) {});

  loop.Quit();

  EXPECT_EQ(app->m_sClientManager, nullptr);
  EXPECT_EQ(ClientManager::m_UIManager_, nullptr);
  EXPECT_EQ(ClientManager::m_DataManager_, nullptr);
  EXPECT_EQ(ClientManager::m_AudioManager_, nullptr);
  EXPECT_EQ(UIManager::Singleton()->WindowEvent.size(), 0u);
  // The singletons themselves stay.
  EXPECT_TRUE(TSingleton<UIManager>::Exists());
}

}  // namespace

namespace {

TEST_F(ClientAppTest, AHostMessageFromAnotherThreadReachesClientCallBackOnTheMainThreadNextFrame) {
  BuildScene();
  StepFrames(1, 0.016);
  std::vector<std::string> onMainThread;
  engine::LogSubscription subscription = engine::PlatformLog::SubscribeMainThread(
      [&](std::string_view condition, std::string_view, engine::LogType) {
        if (condition.find("ClientCallBack:") != std::string::npos)
          onMainThread.emplace_back(condition);
      });

  // Joining the thread before looking means the message has been handed over, so the empty check
  // is no race and the next frame has to deliver it.
  std::thread([] { readingmap_client_callback(R"({"note":"hello"})"); }).join();
  EXPECT_TRUE(onMainThread.empty()) << "nothing is delivered outside a frame";
  StepFrames(1, 0.016);
  // Must come before the ASSERT, which can leave the test early and would keep a callback that
  // refers to a dead local.
  engine::PlatformLog::Unsubscribe(subscription);

  ASSERT_EQ(onMainThread.size(), 1u);
  EXPECT_TRUE(onMainThread[0].ends_with(R"(:ClientCallBack:{"note":"hello"})")) << onMainThread[0];
}

}  // namespace
