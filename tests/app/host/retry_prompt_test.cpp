/*
 * Checks the retry prompt inside the shipped scene: a queued tap on its button must run the
 * callback once and hide the prompt, and its picture over a toast must match the reference.
 */
#include "app/host/retry_prompt.h"

#include <gtest/gtest.h>

#include "../ShippedSceneFixture.h"
#include "engine/platform/pointer.h"
#include "engine/scene/transform.h"
#include "engine/ui/rect_transform.h"

namespace {

class RetryPromptTest : public ShippedSceneTest {
 protected:
  // A tap at the centre of the prompt's retry button.
  void TapRetry() {
    engine::Transform* button =
        engine::GameObject::Find("HostRetryPrompt")->transform().Find("Panel/Retry");
    // A failed ASSERT returns from this helper only; the calling test goes on and then fails on
    // its own count of retries.
    ASSERT_NE(button, nullptr);
    const auto corners = dynamic_cast<engine::RectTransform&>(*button).GetWorldCorners();
    const float x = (corners[0].x + corners[2].x) / 2;
    const float y = (corners[0].y + corners[2].y) / 2;
    engine::Pointer::QueueDown(engine::PointerButton::Primary, x, y);
    engine::Pointer::QueueUp(engine::PointerButton::Primary, x, y);
    StepFrames(3, 0.02);
  }

  int retries = 0;
  // The callback captures this and counts in retries, which is declared first and so is
  // initialised before the prompt exists.
  RetryPrompt prompt{READINGMAP_HOST_UI_DIR "/RetryPrompt.json", [this] { ++retries; }};
};

TEST_F(RetryPromptTest, ATapOnRetryHidesThePromptAndAsksOnce) {
  EXPECT_FALSE(prompt.shown()) << "hidden until a start fails";
  prompt.Show();
  StepFrames(1, 0.02);
  TapRetry();
  EXPECT_EQ(retries, 1);
  EXPECT_FALSE(prompt.shown());
}

TEST_F(RetryPromptTest, OverAToastItLooksAsItShould) {
  Toast::Show("网络开小差了，请稍后再试");
  prompt.Show();
  StepFrames(50, 0.02);
  ExpectLooksLike("host_retry_prompt.png");
}

}  // namespace
