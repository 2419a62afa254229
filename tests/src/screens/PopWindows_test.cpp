#include <gtest/gtest.h>

#include <string>

#include "../ui/WindowFixture.h"
#include "engine/resources/picture_decoder.h"
#include "engine/time/time.h"
#include "engine/ui/texture.h"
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
    engine::Resources::SetRoot(std::string(READINGMAP_ASSETS_DIR) + "/Resources");
  }
};

TEST_F(PopWindowsTest, TheLoadingWindowHoldsInputOffInTheTopLayerWhileItIsUp) {
  WWindow* shown = manager.ShowWindow("Prefabs/UI/Common/UINetLoaderWindow");
  ASSERT_NE(dynamic_cast<UINetLoaderWindow*>(shown), nullptr);
  EXPECT_EQ(shown->cachedTransform().parent(), &top->transform());
  EXPECT_FALSE(WindowRoot::IsEventSystemEnabled());
  StepFrames(5, 0.1);
  EXPECT_FALSE(WindowRoot::IsEventSystemEnabled());

  manager.HideWindow("Prefabs/UI/Common/UINetLoaderWindow");
  StepFrames(1, 0.02);
  EXPECT_TRUE(WindowRoot::IsEventSystemEnabled());
  EXPECT_FALSE(manager.GetWindowActive("UINetLoaderWindow"));
}

TEST_F(PopWindowsTest, AMessagePopShowsItsTextBlocksInputAndClosesAfterRealTime) {
  engine::Time::SetTimeScale(0);
  auto* pop = dynamic_cast<UIMessagePopWindow*>(manager.ShowWindow("UIMessagePopWindow", 42));
  ASSERT_NE(pop, nullptr);
  ASSERT_TRUE(pop->text);
  EXPECT_EQ(pop->text->text(), "42");
  EXPECT_FALSE(WindowRoot::IsEventSystemEnabled());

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
  pop->Show();
  StepFrames(10, 0.1);
  EXPECT_TRUE(manager.GetWindowActive("UIMessagePopWindow")) << "the second show counts afresh";
  EXPECT_EQ(pop->text->text(), "已保存");
}

}  // namespace
