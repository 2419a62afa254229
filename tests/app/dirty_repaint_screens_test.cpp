/*
 * Guards the partial repaint of the UI renderer. For each screen in the table one renderer is kept
 * through all frames, while a new one paints each frame from nothing, and the two pictures must be
 * equal to the pixel.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ShippedSceneFixture.h"
#include "engine/render/image_compare.h"
#include "ui/UIManager.h"

namespace {

struct AnimatedScreen {
  const char* name;
  std::function<void()> show;
  std::function<void()> hide;
};

// The spinner is shown by its prefab path but hidden by its bare window name. The first entry's
// hide removes only the dialog and leaves the toast alone.
const AnimatedScreen kScreens[] = {
    {"DialogOverToast",
     [] {
       Toast::Show("今天读完了《小王子》第三章");
       DialogBox::ShowWith(DIALOG_TYPE::EXIT_GAME);
     },
     [] { DialogBox::Destory(); }},
    {"LoadingSpinner",
     [] { UIManager::Singleton()->ShowWindow("Prefabs/UI/Common/UINetLoaderWindow"); },
     [] { UIManager::Singleton()->HideWindow("UINetLoaderWindow"); }},
    {"MessagePop",
     [] {
       UIManager::Singleton()->ShowWindow("UIMessagePopWindow",
                                          std::string("第8关还没有开放，敬请期待！"));
     },
     [] { UIManager::Singleton()->HideWindow("UIMessagePopWindow"); }},
};

class DirtyRepaintScreen : public ShippedSceneTest,
                           public testing::WithParamInterface<AnimatedScreen> {};

// Through the show, what stays up and the hide, the renderer that repaints only what changed
// shows exactly what a new renderer shows after painting everything.
TEST_P(DirtyRepaintScreen, EveryFrameShowsWhatAFullRepaintShows) {
  engine::UiRenderer kept;
  // Gives the kept renderer a picture from before the show, so that the first frame already tests
  // a partial repaint.
  kept.Render();
  GetParam().show();
  for (int frame = 0; frame < 50; ++frame) {
    // Frames 0 to 29 follow the show and 30 to 49 the hide.
    if (frame == 30) GetParam().hide();
    StepFrames(1, 0.02);
    kept.Render();
    engine::UiRenderer full;
    full.Render();
    const engine::ImageComparison comparison =
        engine::CompareImages(kept.Capture(), full.Capture(), 0);
    // Stops at the first differing frame, as later ones may only repeat the same leftover.
    ASSERT_EQ(comparison.differingPixels, 0u) << "frame " << frame << ": " << comparison.Describe();
  }
  EXPECT_TRUE(log.texts(engine::LogType::Exception).empty());
}

INSTANTIATE_TEST_SUITE_P(Screens, DirtyRepaintScreen, testing::ValuesIn(kScreens),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
