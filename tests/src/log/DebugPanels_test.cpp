/*
 * Drives the tester panels by simulated taps and checks the state they change. ClientDebug shares
 * an object with ShowLog, DebugSetting and WFPS and switches them on or off together, through
 * SetDebugActive or a two-pointer gesture. Input is queued on Pointer, StepFrames runs frames of a
 * chosen length, and the GUI's record of last drawn rectangles tells where a control is and
 * whether it is shown. Because logs, time scale, frame rate, screen size and the debug-build
 * switch are process-wide, TearDown resets them.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/ClientApp.h"
#include "data/PlayerPrefsSystem.h"
#include "engine/gui/gui.h"
#include "engine/platform/application.h"
#include "engine/platform/pointer.h"
#include "engine/platform/preference_store.h"
#include "engine/platform/regex.h"
#include "engine/time/time.h"
#include "engine/ui/screen.h"
#include "engine/widgets/skeleton_view.h"
#include "log/ClientDebug.h"
#include "log/DebugSetting.h"
#include "log/LogManager.h"
#include "log/ShowLog.h"
#include "log/WFPS.h"
#include "src/ui/WindowFixture.h"
#include "support/temp_dir.h"

// Sections: sizes · console · gesture · settings · frame rate · application.

namespace {

using engine::Pointer;
using engine::PointerButton;

// The module's UI root and event system, with the tester panels on an object of their own.
class DebugPanelsTest : public WindowTest {
 protected:
  DebugPanelsTest() {
    engine::Application::OverrideDebugBuildForTesting(true);
    LogUtil::LogManager::Singleton()->m_IsShowLog = true;
    ShowLog::_ClearLogs();
    debug = engine::GameObject::Create("Debug")->AddComponent<ClientDebug>();
    // Gesture times are seconds since start-up, and a first tap at 0 would not count; a whole
    // second keeps them exact.
    StepFrames(1, 1.0 - clock.Now());
  }

  void TearDown() override {
    engine::Time::SetTimeScale(1);
    engine::Time::SetTargetFrameRate(-1);
    ShowLog::_ClearLogs();
    LogUtil::LogManager::SetAddLogInConsoleDelegate(nullptr);
    engine::Application::ClearDebugBuildOverride();
    engine::Screen::SetSize(engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight);
    WindowTest::TearDown();
  }

  bool PanelsEnabled() const {
    auto& object = debug->gameObject();
    return object.GetComponent<ShowLog>()->enabled() &&
           object.GetComponent<DebugSetting>()->enabled() && object.GetComponent<WFPS>()->enabled();
  }

  // One tap of the gesture's fingers: the primary one lifts while the other is down.
  void GestureTap(double secondsAfter = 0.25) {
    // All four events fall in one frame. The frame's time passes before the tap is seen, so
    // secondsAfter is the gap since the previous tap; at the default, five taps span 4 * 0.25 = 1
    // second.
    Pointer::QueueDown(PointerButton::Secondary, 10, 10);
    Pointer::QueueDown(PointerButton::Primary, 20, 10);
    Pointer::QueueUp(PointerButton::Primary, 20, 10);
    Pointer::QueueUp(PointerButton::Secondary, 10, 10);
    StepFrames(1, secondsAfter);
  }

  // Taps the control the last GUI pass drew with this text, and lets the GUI see the release.
  void TapControl(const std::string& text) {
    std::optional<engine::GuiRect> rect = engine::Gui::LastRectOf(text);
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_TRUE(rect) << text << " is not drawn";
    const float x = rect->x + rect->width / 2;
    // GUI rectangles count y down from the top, pointers up from the bottom. On a screen 1334
    // high, a control at y 0 with height 100 has its centre at 50 and is pressed at 1284.
    const float y = static_cast<float>(engine::Screen::height()) - (rect->y + rect->height / 2);
    Pointer::QueueDown(PointerButton::Primary, x, y);
    Pointer::QueueUp(PointerButton::Primary, x, y);
    StepFrames(3, 0.02);
  }

  void ShowPanels() {
    debug->SetDebugActive(true);
    // The panels have to be drawn before TapControl can look up a control's rectangle.
    StepFrames(3, 0.02);
  }

  void OpenSettings() {
    ShowPanels();
    TapControl("OpenSetting");
  }

  ClientDebug* debug = nullptr;
};

// ---- sizes --------------------------------------------------------------------------------------

TEST_F(DebugPanelsTest, PanelSizesFollowTheScreenHeightInStepsOf640Pixels) {
  // 639 gives scale 0, 640 to 1279 gives 0.9, and 1280 to 1920 gives 1.5, with no further step at
  // 1920. The sizes fit 100 by 70 with font 14 at scale 1, cut to whole numbers: 14 * 0.9 = 12.6
  // becomes 12.
  const struct {
    int height;
    float scale;
    int buttonWidth, buttonHeight, fontSize;
  } cases[] = {
      {639, 0, 0, 0, 0},          {640, 0.9f, 90, 63, 12},    {1279, 0.9f, 90, 63, 12},
      {1280, 1.5f, 150, 105, 21}, {1334, 1.5f, 150, 105, 21}, {1920, 1.5f, 150, 105, 21},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.height);
    engine::Screen::SetSize(750, c.height);
    EXPECT_FLOAT_EQ(ShowLog::screenScale(), c.scale);
    EXPECT_EQ(ShowLog::buttonWidth(), c.buttonWidth);
    EXPECT_EQ(ShowLog::buttonHeight(), c.buttonHeight);
    EXPECT_EQ(ShowLog::fontSize(), c.fontSize);
  }
}

TEST_F(DebugPanelsTest, BelowSixHundredFortyPixelsThePanelsDrawNothing) {
  engine::Screen::SetSize(360, 639);
  ShowPanels();
  // At 639 the scale is 0 and no rectangle is recorded, though the panels are switched on; one
  // more pixel of height brings the buttons out.
  EXPECT_FALSE(engine::Gui::LastRectOf("ShowLog"));
  EXPECT_FALSE(engine::Gui::LastRectOf("OpenSetting"));
  engine::Screen::SetSize(360, 640);
  StepFrames(2, 0.02);
  EXPECT_TRUE(engine::Gui::LastRectOf("ShowLog"));
  EXPECT_TRUE(engine::Gui::LastRectOf("OpenSetting"));
}

// ---- console ------------------------------------------------------------------------------------

TEST_F(DebugPanelsTest, TheConsoleKeepsTheNewestHundredEntries) {
  // One entry over the limit pushes out entry 1. The texts are matched by their end because a
  // prefix stands before the message.
  for (int i = 1; i <= 101; ++i) LogUtil::LogManager::LogWarning("entry " + std::to_string(i));
  ASSERT_EQ(ShowLog::logs.size(), 100u);
  EXPECT_TRUE(ShowLog::logs.front().log.ends_with(":entry 2"));
  EXPECT_TRUE(ShowLog::logs.back().log.ends_with(":entry 101"));
  EXPECT_EQ(ShowLog::logs.back().type, engine::LogType::Warning);
}

TEST_F(DebugPanelsTest, AReleaseBuildKeepsNoConsoleEntries) {
  engine::Application::OverrideDebugBuildForTesting(false);
  LogUtil::LogManager::LogError("not kept");
  EXPECT_TRUE(ShowLog::logs.empty());
}

TEST_F(DebugPanelsTest, TheConsoleOpensClearsAndClosesWithItsButtons) {
  LogUtil::LogManager::LogError("加载失败");
  ShowPanels();
  EXPECT_FALSE(engine::Gui::LastRectOf("Clear"));
  TapControl("ShowLog");
  EXPECT_TRUE(debug->gameObject().GetComponent<ShowLog>()->m_IsShowLog);
  EXPECT_TRUE(engine::Gui::LastRectOf(ShowLog::logs.back().log));
  EXPECT_TRUE(engine::Gui::LastRectOf("HideLog"));
  TapControl("Clear");
  EXPECT_TRUE(ShowLog::logs.empty());
  TapControl("X");
  EXPECT_FALSE(debug->gameObject().GetComponent<ShowLog>()->m_IsShowLog);
  EXPECT_TRUE(engine::Gui::LastRectOf("ShowLog"));
}

TEST_F(DebugPanelsTest, DraggingUpOverTheListScrollsItDown) {
  for (int i = 0; i < 100; ++i) LogUtil::LogManager::LogWarning("line " + std::to_string(i));
  ShowPanels();
  TapControl("ShowLog");
  Pointer::QueueDown(PointerButton::Primary, 100, 400);
  StepFrames(1, 0.02);
  // Ten moves of 20 pixels carry the pointer from 400 to 600, one per frame; the list follows the
  // finger, so the offset ends at exactly 200 with no distance lost at the start.
  for (float y = 420; y <= 600; y += 20) {
    Pointer::QueueMove(100, y);
    StepFrames(1, 0.02);
  }
  Pointer::QueueUp(PointerButton::Primary, 100, 600);
  StepFrames(2, 0.02);
  EXPECT_FLOAT_EQ(debug->gameObject().GetComponent<ShowLog>()->m_ScrollPosition.y, 200);
}

// ---- gesture ------------------------------------------------------------------------------------

TEST_F(DebugPanelsTest, TheGestureShowsThePanelsOnItsFifthTapAndHidesThemOnTheNextRun) {
  EXPECT_FALSE(PanelsEnabled()) << "hidden at first";
  for (int tap = 1; tap <= 4; ++tap) GestureTap();
  EXPECT_FALSE(PanelsEnabled()) << "one tap short";
  EXPECT_EQ(debug->clickCount, 4);
  GestureTap();
  EXPECT_TRUE(PanelsEnabled());
  EXPECT_TRUE(debug->m_DebugDisplayState);
  // The completing tap resets the count, so hiding takes five new taps.
  EXPECT_EQ(debug->clickCount, 0);
  for (int tap = 1; tap <= 5; ++tap) GestureTap();
  EXPECT_FALSE(PanelsEnabled());
}

TEST_F(DebugPanelsTest, OnlyTapsWithTheGesturesFingersCount) {
  for (int tap = 1; tap <= 5; ++tap) {
    Pointer::QueueDown(PointerButton::Primary, 20, 10);
    Pointer::QueueUp(PointerButton::Primary, 20, 10);
    StepFrames(1, 0.25);
  }
  EXPECT_FALSE(PanelsEnabled());
  EXPECT_EQ(debug->clickCount, 0);
}

TEST_F(DebugPanelsTest, ATapMoreThanThreeSecondsAfterTheFirstStartsTheCountAgain) {
  const struct {
    const char* name;
    double gap;  // from the first tap to the fourth, in three equal steps
    // The limit is measured from the first tap, not between taps: steps of 1 second end at 3.0 and
    // still count as 4. Past 3 seconds the count is 0, not 1, so the late tap itself does not
    // begin the new run.
    int countAfterFourTaps;
  } cases[] = {
      {"exactly three seconds", 3.0, 4},
      {"a quarter second more", 3.25, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    debug->clickCount = 0;
    debug->startTime = 0;
    GestureTap();
    for (int tap = 2; tap <= 4; ++tap) GestureTap(c.gap / 3);
    EXPECT_EQ(debug->clickCount, c.countAfterFourTaps);
  }
}

TEST_F(DebugPanelsTest, AReleaseBuildNeverShowsThePanels) {
  // The panels were added under a debug build in the fixture, so this shows that SetDebugActive
  // checks the build when it is called.
  engine::Application::OverrideDebugBuildForTesting(false);
  debug->SetDebugActive(true);
  EXPECT_FALSE(debug->gameObject().GetComponent<ShowLog>()->enabled());
}

// ---- settings -----------------------------------------------------------------------------------

TEST_F(DebugPanelsTest, UiInputIsOffWhileTheSettingsWindowIsOpen) {
  ShowPanels();
  EXPECT_TRUE(WindowRoot::IsEventSystemEnabled());
  // The settings window turns the UI event system off, yet its own buttons still respond, since
  // CloseSetting is tapped in that state below.
  TapControl("OpenSetting");
  EXPECT_FALSE(WindowRoot::IsEventSystemEnabled());
  EXPECT_TRUE(engine::Gui::LastRectOf("DebugSetting"));
  TapControl("CloseSetting");
  EXPECT_TRUE(WindowRoot::IsEventSystemEnabled());
  EXPECT_FALSE(engine::Gui::LastRectOf("Settings:"));
}

TEST_F(DebugPanelsTest, HidingThePanelsClosesTheSettingsWindowAndGivesInputBack) {
  OpenSettings();
  ASSERT_FALSE(WindowRoot::IsEventSystemEnabled());
  // No frame runs after this call, so input must return within it; with the panels hidden there
  // would be no CloseSetting button left to restore it.
  debug->SetDebugActive(false);
  EXPECT_TRUE(WindowRoot::IsEventSystemEnabled());
  EXPECT_FALSE(debug->gameObject().GetComponent<DebugSetting>()->m_IsShowWindow);
}

TEST_F(DebugPanelsTest, TheSpeedButtonsSetTheTimeScale) {
  OpenSettings();
  // The buttons set a value rather than step it: X2 after X4 gives 2. Pause leaves the scale at 0
  // and the following Max still works, so the window does not depend on scaled time.
  const struct {
    const char* button;
    float timeScale;
  } presses[] = {{"X2", 2},    {"X3", 3},  {"X4", 4},   {"X2", 2},
                 {"Pause", 0}, {"Max", 4}, {"Reset", 1}};
  for (const auto& press : presses) {
    SCOPED_TRACE(press.button);
    TapControl(press.button);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), press.timeScale);
    EXPECT_FLOAT_EQ(debug->gameObject().GetComponent<DebugSetting>()->m_TimeScale, press.timeScale);
  }
}

TEST_F(DebugPanelsTest, TheSwitchesActOnTheFrameRateLogUiAndAnimations) {
  // A skeleton view under the UI root gives the animation switch something to act on.
  engine::GameObject* animated =
      engine::GameObject::CreateWith<engine::RectTransform>("Hero", &root->cachedTransform());
  auto* view = animated->AddComponent<engine::SkeletonView>();
  OpenSettings();

  TapControl("LimitFrame");
  EXPECT_EQ(engine::Time::targetFrameRate(), 45);
  TapControl("UnLimitFrame");
  EXPECT_EQ(engine::Time::targetFrameRate(), -1);

  TapControl("CloseLog");
  EXPECT_FALSE(LogUtil::LogManager::Singleton()->m_IsShowLog);
  TapControl("OpenLog");
  EXPECT_TRUE(LogUtil::LogManager::Singleton()->m_IsShowLog);

  TapControl("HideUIAnimation");
  EXPECT_FALSE(view->enabled());
  TapControl("ShowUIAnimation");
  EXPECT_TRUE(view->enabled());

  // This deactivates the whole UI root; the panels are on a separate object, so ShowUI can still
  // be tapped.
  TapControl("HideUI");
  EXPECT_FALSE(rootObject->activeSelf());
  TapControl("ShowUI");
  EXPECT_TRUE(rootObject->activeSelf());
}

TEST_F(DebugPanelsTest, ClearRecordDeletesEveryStoredPreference) {
  TempDir dir;
  engine::PreferenceStore& store = engine::PreferenceStore::OpenShared(dir.Child("prefs.sqlite"));
  PlayerPrefsSystem::Singleton()->SetInt("guide", 3, true);
  PlayerPrefsSystem::Singleton()->SetString("name", "小明", true);
  OpenSettings();
  TapControl("ClearRecord");
  EXPECT_FALSE(store.HasKey("guide"));
  EXPECT_FALSE(engine::PreferenceStore(store.path()).HasKey("name")) << "also on disk";
  engine::PreferenceStore::CloseShared();
}

TEST_F(DebugPanelsTest, SystemInfoLogsEveryFactBetweenTwoRules) {
  // The capture starts before the tap, and the single text shows that the whole report is one log
  // entry.
  LogCapture capture;
  OpenSettings();
  TapControl("SystemInfo");
  const std::vector<std::string> texts = capture.texts(engine::LogType::Log);
  ASSERT_EQ(texts.size(), 1u);
  const std::string& text = texts.front();
  EXPECT_TRUE(
      text.starts_with("\n==========================SystemInfo==========================\n"));
  EXPECT_TRUE(text.ends_with("\n=============================================================="));
  EXPECT_NE(text.find("\noperatingSystem----------"), std::string::npos);
  EXPECT_NE(text.find("\nprocessorType----------"), std::string::npos);
}

// ---- frame rate ---------------------------------------------------------------------------------

TEST_F(DebugPanelsTest, TheFrameRateIsTheMeanOverOneInterval) {
  // The interval is one second of scaled time, while the figure counts frames per real second.
  // Quarter-second frames need 4 to fill it and give 4; at double speed 2 frames fill it in half a
  // real second, again giving 4.
  const struct {
    const char* name;
    double frameTime;
    float timeScale;
    int framesBefore;  // frames that leave the figure as it was
    float fps;
  } cases[] = {
      {"quarter-second frames", 0.25, 1, 3, 4},
      {"eighth-second frames", 0.125, 1, 7, 8},
      {"at double speed", 0.25, 2, 1, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Time::SetTimeScale(c.timeScale);
    StepFrames(1, c.frameTime);
    auto* rate = engine::GameObject::Create("Rate")->AddComponent<WFPS>();
    StepFrames(c.framesBefore, c.frameTime);
    EXPECT_FLOAT_EQ(rate->fps, 0);
    StepFrames(1, c.frameTime);
    EXPECT_FLOAT_EQ(rate->fps, c.fps);
    EXPECT_EQ(rate->frames, 0);
    engine::DestroyImmediate(&rate->gameObject());
  }
}

TEST_F(DebugPanelsTest, APausedFrameLeavesTheFrameRateAsItWas) {
  auto* rate = engine::GameObject::Create("Rate")->AddComponent<WFPS>();
  StepFrames(5, 0.25);
  ASSERT_FLOAT_EQ(rate->fps, 4);
  engine::Time::SetTimeScale(0);
  // These frames add no scaled time. One frame of the second interval precedes the pause, so the
  // four after it finish that interval and refresh the figure, which stays 4 because the paused
  // frames are left out of the mean.
  StepFrames(10, 0.25);
  engine::Time::SetTimeScale(1);
  StepFrames(4, 0.25);
  EXPECT_FLOAT_EQ(rate->fps, 4);
}

TEST_F(DebugPanelsTest, TheMemoryFiguresAreMebibytesWithOneDecimal) {
  // The anchors make the whole text match: three figures, each with exactly one digit after the
  // point.
  const engine::Regex format(R"(^Reserved:\d+\.\dMB, Allocated:\d+\.\dMB, Unused:\d+\.\dMB$)");
  EXPECT_TRUE(format.IsMatch(WFPS::GetMemoryInfo())) << WFPS::GetMemoryInfo();
}

// ---- application --------------------------------------------------------------------------------

TEST_F(DebugPanelsTest, OnlyADebugBuildGivesTheApplicationThePanelsHidden) {
  for (bool debugBuild : {true, false}) {
    SCOPED_TRACE(debugBuild);
    engine::Application::OverrideDebugBuildForTesting(debugBuild);
    engine::GameObject* main = engine::GameObject::Create("Main");
    main->AddComponent<ClientApp>();
    // No frame has run yet, so ClientApp must add the panels while it is itself being added.
    ClientDebug* added = main->GetComponent<ClientDebug>();
    EXPECT_EQ(added != nullptr, debugBuild);
    if (added) {
      EXPECT_FALSE(added->m_DebugDisplayState);
      EXPECT_FALSE(main->GetComponent<ShowLog>()->enabled());
      EXPECT_FALSE(main->GetComponent<DebugSetting>()->enabled());
      EXPECT_FALSE(main->GetComponent<WFPS>()->enabled());
    }
    engine::DestroyImmediate(main);
  }
}

}  // namespace
