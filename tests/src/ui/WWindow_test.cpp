#include "ui/WWindow.h"

#include <gtest/gtest.h>

#include "WindowFixture.h"
#include "engine/platform/pointer.h"

namespace {

// TestWindow fills the 750 x 1334 screen: a panel in the middle (no handler of its own), an
// "Ok" button at the bottom without listeners, a "Close" button at the top right whose listener
// calls WPanel.ToBack, and the window's own background everywhere else.
class WWindowClickTest : public WindowTest {
 protected:
  void Tap(float x, float y) {
    engine::Pointer::QueueDown(engine::PointerButton::Primary, x, y);
    engine::Pointer::QueueUp(engine::PointerButton::Primary, x, y);
    StepFrames(1, 0.02);
  }
};

TEST_F(WWindowClickTest, OnlyAClickOnTheWindowsOwnBackgroundGoesBack) {
  const struct {
    const char* name;
    float x, y;
    bool clickToBack;
    bool goesBack;
  } cases[] = {
      {"background", 40, 40, true, true},
      {"child panel without a handler", 375, 667, true, false},
      {"child button", 375, 150, true, false},
      {"child button going back itself", 680, 1264, true, true},
      {"background of a window that does not go back on clicks", 40, 40, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ProbeWindow* window = Probed(manager.ShowWindow("TestWindow"));
    ASSERT_NE(window, nullptr);
    window->m_ClickToBack = c.clickToBack;
    window->calls.clear();

    Tap(c.x, c.y);
    EXPECT_EQ(window->activeInHierarchy(), !c.goesBack);
    EXPECT_EQ(manager.CurrentQueue().size(), c.goesBack ? 0u : 1u);

    manager.DestroyWindows();
    StepFrames(1, 0.02);
    manager.PopWindow();
  }
}

TEST_F(WWindowClickTest, ACopyKeepsTheWindowsAuthoredState) {
  WWindow* window = manager.AddWindow("TestImmediateWindow", false);
  ASSERT_NE(window, nullptr);
  window->m_strAudio = "click";
  window->m_ClickToBack = true;
  auto* copy = engine::Instantiate(*window, &rootObject->transform());
  EXPECT_TRUE(copy->m_NeedBack);
  EXPECT_EQ(copy->m_DestroyCondition, DestroyCondition::Immediate);
  EXPECT_EQ(copy->m_strAudio, "click");
  EXPECT_TRUE(copy->m_ClickToBack);
  EXPECT_FALSE(copy->IsStart());
}

}  // namespace
