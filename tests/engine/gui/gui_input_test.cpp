/*
 * Lays a button drawn in the GUI pass over a 750 by 1334 UI target that records pointer events,
 * then taps on and beside the button. A tap on the button must count as one press and leave no
 * event on the target; a tap beside it must do the reverse.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../ui/ui_test_scene.h"
#include "engine/gui/gui.h"
#include "engine/ui/screen.h"
#include "gui_probe.h"

namespace {

using GuiInputTest = UiTest;

TEST_F(GuiInputTest, APressOnAGuiControlDoesNotReachTheUiBeneath) {
  std::vector<std::string> events;
  Target("screen", nullptr, 0, 0, 750, 1334)->AddComponent<PointerRecorder>(&events);
  auto* probe = engine::GameObject::Create("probe")->AddComponent<GuiProbe>();
  int presses = 0;
  probe->draw = [&] { presses += engine::Gui::Button(engine::GuiRect{100, 100, 200, 80}, "Go"); };
  StepFrames(2, 0.02);
  const float height = static_cast<float>(engine::Screen::height());
  const struct {
    const char* name;
    float x, y;  // GUI coordinates, y down
    int presses;
    bool reachesUi;
  } cases[] = {
      {"on the button", 200, 140, 1, false},
      {"beside it", 400, 140, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    events.clear();
    presses = 0;
    // GUI y runs down but a tap's y runs up: with a height of 1334, y 140 becomes 1194.
    Tap(c.x, height - c.y);
    StepFrames(2, 0.02);
    EXPECT_EQ(presses, c.presses);
    EXPECT_EQ(std::count(events.begin(), events.end(), "screen:down"), c.reachesUi ? 1 : 0);
  }
}

}  // namespace
