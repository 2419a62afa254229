/*
 * Sets a slider's value from code and by a tap, and checks the fill's anchors and the values
 * reported to a listener.
 */
#include "engine/ui/slider.h"

#include <gtest/gtest.h>

#include <vector>

#include "ui_test_scene.h"

namespace {

using engine::RectTransform;
using engine::Slider;
using engine::Vector2;

// A slider from 0 to 10 over a 200-wide fill area at x 100..300.
class SliderTest : public UiTest {
 protected:
  SliderTest() {
    engine::GameObject* object = Target("Slider", nullptr, 100, 0, 200, 40);
    slider = object->AddComponent<Slider>();
    engine::GameObject* area = Box("FillArea", object, 0, 0, 200, 40);
    fill = &static_cast<RectTransform&>(Box("Fill", area, 0, 0, 0, 0)->transform());
    slider->SetMaxValue(10);
    slider->SetFillRect(fill);
    slider->onValueChanged()->AddListener([this](float value) { reported.push_back(value); });
  }

  Slider* slider;
  RectTransform* fill;
  std::vector<float> reported;
};

TEST_F(SliderTest, ClampsTheValueAndStretchesTheFill) {
  slider->SetValue(2.5f);
  EXPECT_EQ(fill->anchorMax(), Vector2(0.25f, 1));
  slider->SetValue(14);
  EXPECT_FLOAT_EQ(slider->value(), 10);
  slider->SetValueWithoutNotify(5);
  slider->SetDirection(Slider::Direction::RightToLeft);
  // 5 of 10 is half, and the reversed direction fills from the right, so the lower anchor moves to
  // 0.5.
  EXPECT_EQ(fill->anchorMin(), Vector2(0.5f, 0));
  // 14 is reported as clamped, and the silent 5 is missing.
  EXPECT_EQ(reported, (std::vector<float>{2.5f, 10}));
}

TEST_F(SliderTest, APressSetsTheValueFromThePointer) {
  slider->SetWholeNumbers(true);
  Frame();
  // (164 - 100) / 200 is 0.32, or 3.2 of 10, which whole numbers round to 3.
  Tap(164, 20);
  EXPECT_FLOAT_EQ(slider->value(), 3);
  EXPECT_EQ(reported, (std::vector<float>{3}));
}

}  // namespace
