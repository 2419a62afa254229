#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <cstdint>
#include <string>

#include "SampleHostFlowFixture.h"
#include "engine/net/http_client.h"
#include "engine/render/image_compare.h"
#include "engine/render/ui_renderer.h"
#include "engine/resources/decode_worker.h"
#include "engine/scene/game_object.h"
#include "net/NetWorkManager.h"
#include "ui/DialogBox.h"
#include "ui/Toast.h"
#include "ui/UIManager.h"

namespace {

struct ShownWindow {
  const char* name;
  std::any parameter;
  // Nothing moves once its show is over.
  bool comesToRest;
};

const ShownWindow kWindows[] = {
    {"UIBuyDetailWindow", {}, true},
    {"UIUserBagWindow", {}, true},
    {"UIBeginReadWindow", std::int32_t{1}, true},
    {"UIGetAwardWindow", {}, true},
    {"UIMessagePopWindow", std::string("第8关还没有开放，敬请期待！"), true},
    {"UIFirstTalkWindow", {}, false},
    {"UIAwardAnimationWindow", {}, false},
};

class SteadyScreen : public SampleHostFlowTest, public testing::WithParamInterface<ShownWindow> {
 protected:
  void OpenModule() {
    host.simulator().Send("ForceInit");
    ASSERT_TRUE(FramesUntil([this] {
      const auto& calls = host.simulator().calls();
      return std::find(calls.begin(), calls.end(), "unity://method/OnUnityInitComplete") !=
             calls.end();
    }));
    // The intro over the map plays on its own, whatever window is shown.
    ASSERT_TRUE(FramesUntil([] { return !engine::GameObject::Find("UIMapAnimObject(Clone)"); }));
    UIManager::Singleton()->DestroyWindows();
    DialogBox::Destory();
    Toast::Destory();
    Frames(2);
  }

  // One frame, rendered by `kept` and by a new renderer.
  void ExpectFrameAsFullRepaint(const std::string& when) {
    Frames(1);
    kept.Render();
    engine::UiRenderer full;
    full.Render();
    const engine::ImageComparison comparison =
        engine::CompareImages(kept.Capture(), full.Capture(), 0);
    ASSERT_EQ(comparison.differingPixels, 0u) << when << ": " << comparison.Describe();
  }

  engine::UiRenderer kept;
};

// Through the show, while the window's replies and pictures arrive, and after, a renderer that
// paints only when something changed shows exactly what a new renderer shows after painting
// everything; a window that comes to rest is then no longer painted.
TEST_P(SteadyScreen, EveryFrameShowsWhatAFullRepaintShows) {
  OpenModule();
  kept.Render();
  ASSERT_NE(UIManager::Singleton()->ShowWindow(std::string("Prefabs/UI/") + GetParam().name,
                                               GetParam().parameter),
            nullptr);
  for (int frame = 0; frame < 60; ++frame)
    ExpectFrameAsFullRepaint("showing, frame " + std::to_string(frame));
  ASSERT_TRUE(FramesUntil([this] {
    kept.Render();
    return NetWorkManager::Singleton()->GetHttpClient().pendingCount() == 0 &&
           !engine::DecodeWorker::Instance().busy();
  }));
  int paintedInTheLastTen = 0;
  for (int frame = 0; frame < 60; ++frame) {
    const int paintedBefore = kept.paintedFrames();
    ExpectFrameAsFullRepaint("settled, frame " + std::to_string(frame));
    if (frame >= 50) paintedInTheLastTen += kept.paintedFrames() - paintedBefore;
  }
  if (GetParam().comesToRest) {
    EXPECT_EQ(paintedInTheLastTen, 0);
  } else {
    EXPECT_EQ(paintedInTheLastTen, 10);
  }
}

INSTANTIATE_TEST_SUITE_P(Windows, SteadyScreen, testing::ValuesIn(kWindows),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
