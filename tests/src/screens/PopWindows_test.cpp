/*
 * Shows the loading window and the message pop through the window manager, from their shipped
 * templates, and steps frames by hand to watch them. Both must switch the event system off while
 * they are up and give it back once they are gone. Two tests set the time scale to 0, so that what
 * still moves or closes can only be running on real time.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "../ui/WindowFixture.h"
#include "engine/time/time.h"
#include "engine/ui/texture.h"
#include "engine/widgets/animation_prefab_readers.h"
#include "screens/ScreenReaders.h"
#include "screens/map/UIMessagePopWindow.h"
#include "screens/map/UINetLoaderWindow.h"

namespace {

// The shipped templates of the two windows over the window fixture's root.
class PopWindowsTest : public WindowTest {
 protected:
  PopWindowsTest() {
    RegisterScreenReaders();
    engine::RegisterPictureDecoders();
    engine::RegisterAnimationPrefabReaders();
    engine::Resources::SetRoot(std::string(READINGMAP_ASSETS_DIR) + "/Resources");
  }
};

TEST_F(PopWindowsTest, TheLoadingWindowHoldsInputOffInTheTopLayerWhileItIsUp) {
  WWindow* shown = manager.ShowWindow("Prefabs/UI/Common/UINetLoaderWindow");
  ASSERT_NE(dynamic_cast<UINetLoaderWindow*>(shown), nullptr);
  EXPECT_EQ(shown->cachedTransform().parent(), &top->transform());
  EXPECT_FALSE(WindowRoot::IsEventSystemEnabled());
  // Half a second of frames shows that input stays off, not just at the moment of showing.
  StepFrames(5, 0.1);
  EXPECT_FALSE(WindowRoot::IsEventSystemEnabled());

  manager.HideWindow("Prefabs/UI/Common/UINetLoaderWindow");
  StepFrames(1, 0.02);
  EXPECT_TRUE(WindowRoot::IsEventSystemEnabled());
  // Shown and hidden by its path, the window is asked for here by its bare name.
  EXPECT_FALSE(manager.GetWindowActive("UINetLoaderWindow"));
}

// One turn in 1.2 s of real time, counter-clockwise, so it moves while the game is paused too.
TEST_F(PopWindowsTest, TheLoadingWindowsSpinnerTurnsOnRealTime) {
  engine::Time::SetTimeScale(0);
  WWindow* shown = manager.ShowWindow("Prefabs/UI/Common/UINetLoaderWindow");
  ASSERT_NE(shown, nullptr);
  engine::Transform* spinner = shown->cachedTransform().Find("Box/Spinner");
  ASSERT_NE(spinner, nullptr);
  const struct {
    double at;
    // The share of a turn: 0.3 / 1.2 of 360 is 90. At 1.5 s a full turn and another 0.3 s have
    // passed, so it reads 90 again.
    float degrees;
  } samples[] = {{0.3, 90}, {0.6, 180}, {1.5, 90}};
  double now = 0;
  for (const auto& sample : samples) {
    // Steps only the time since the last sample: 6, 6 and 18 frames. Rounding matters, as a
    // quotient just under 6 would be cut to 5.
    StepFrames(static_cast<int>(std::lround((sample.at - now) / 0.05)), 0.05);
    now = sample.at;
    EXPECT_NEAR(spinner->localRotation().eulerAngles().z, sample.degrees, 0.5) << sample.at;
  }
  engine::Time::SetTimeScale(1);
}

TEST_F(PopWindowsTest, AMessagePopShowsItsTextBlocksInputAndClosesAfterRealTime) {
  engine::Time::SetTimeScale(0);
  auto* pop = dynamic_cast<UIMessagePopWindow*>(manager.ShowWindow("UIMessagePopWindow", 42));
  ASSERT_NE(pop, nullptr);
  ASSERT_TRUE(pop->text);
  EXPECT_EQ(pop->text->text(), "42");
  EXPECT_FALSE(WindowRoot::IsEventSystemEnabled());

  // Brackets the closing time: still up after 1.1 s, gone after 1.3 s.
  StepFrames(11, 0.1);
  EXPECT_TRUE(manager.GetWindowActive("UIMessagePopWindow")) << "1.1 s: still up";
  StepFrames(2, 0.1);
  EXPECT_FALSE(manager.GetWindowActive("UIMessagePopWindow"));
  EXPECT_TRUE(pop->bHide);
  EXPECT_TRUE(WindowRoot::IsEventSystemEnabled());
}

TEST_F(PopWindowsTest, AMessagePopWithoutAParameterKeepsItsLastTextAndRestartsItsCount) {
  auto* pop = dynamic_cast<UIMessagePopWindow*>(
      manager.ShowWindow("UIMessagePopWindow", std::string("已保存")));
  ASSERT_NE(pop, nullptr);
  StepFrames(10, 0.1);
  // Called on the window itself, with no parameter. The 2 s stepped in all exceed the pop's
  // lifetime, so it is up at the end only if the count restarted here.
  pop->Show();
  StepFrames(10, 0.1);
  EXPECT_TRUE(manager.GetWindowActive("UIMessagePopWindow")) << "the second show counts afresh";
  EXPECT_EQ(pop->text->text(), "已保存");
}

}  // namespace
