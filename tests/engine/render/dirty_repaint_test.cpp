#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/scene/math.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/freetype_font.h"
#include "engine/ui/image.h"
#include "engine/ui/outline.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/text.h"
#include "render_test_scene.h"

namespace {

using engine::Color;
using engine::Color32;
using engine::GameObject;
using engine::Ref;
using engine::Sprite;

// A scene with a bit of everything the renderer draws: a plain ground, a stretched picture, a
// translucent panel, a sliced card, an outlined text, a mask with a picture inside, a turned
// picture and a faded group. Each frame, the renderer that draws every frame (repainting only
// what changed) must show exactly what a new renderer shows, which paints everything.
class DirtyRepaintTest : public RenderTest {
 public:
  DirtyRepaintTest()
      : gradient(std::make_unique<Sprite>(Picture(8, 8, Gradient))), framed(FramedCard()) {
    ground = Panel("Ground", nullptr, 0, 0, kWidth, kHeight, {0.9f, 0.85f, 0.7f, 1});
    Panel("Stretched", nullptr, 30, 50, 50, 40, Color::white())
        ->SetSprite(Ref<Sprite>(gradient.get()));
    mover = Panel("Mover", nullptr, 20, 20, 30, 20, {1, 0, 0, 0.6f});
    card = Panel("Card", nullptr, 60, 40, 40, 30, Color::white());
    card->SetSprite(Ref<Sprite>(framed.get()));
    card->SetType(engine::Image::Type::Sliced);
    label = Box("Label", nullptr, 10, 80, 120, 30)->AddComponent<engine::Text>();
    label->SetFont(engine::FreeTypeFont::Open());
    label->SetFontSize(16);
    label->SetText("读书 ABC");
    label->gameObject().AddComponent<engine::Outline>()->SetEffectColor({0, 0, 0, 1});
    GameObject* mask = Box("Mask", nullptr, 120, 10, 60, 50);
    mask->AddComponent<engine::RectMask>();
    inside = Panel("Inside", mask, 5, 5, 50, 70, Color::white());
    inside->SetSprite(Ref<Sprite>(gradient.get()));
    spinner = Panel("Spinner", nullptr, 150, 70, 30, 30, {0.2f, 0.8f, 0.2f, 1});
    spinner->SetSprite(Ref<Sprite>(gradient.get()));
    GameObject* groupObject = Box("Group", nullptr, 5, 5, 60, 60);
    group = groupObject->AddComponent<engine::CanvasGroup>();
    Panel("InGroup", groupObject, 0, 30, 50, 10, {1, 1, 0, 1});
  }

  static void SetUpTestSuite() {
    ASSERT_TRUE(std::filesystem::exists(engine::FreeTypeFont::kDefaultPath));
  }

  // Renders one frame both ways and compares every pixel.
  void ExpectSameAsFullRepaint(const std::string& when) {
    renderer->Render();
    engine::UiRenderer full;
    full.Render();
    engine::PixelData repainted = renderer->Capture();
    engine::PixelData whole = full.Capture();
    ASSERT_EQ(repainted.rgba.size(), whole.rgba.size());
    int differing = 0;
    for (std::size_t i = 0; i < whole.rgba.size(); i += 4) {
      for (int channel = 0; channel < 4; ++channel) {
        if (repainted.rgba[i + channel] != whole.rgba[i + channel]) {
          ++differing;
          break;
        }
      }
    }
    EXPECT_EQ(differing, 0) << when << ": pixels that differ from a full repaint";
  }

  std::unique_ptr<Sprite> gradient;
  std::unique_ptr<Sprite> framed;
  engine::Image* ground = nullptr;
  engine::Image* mover = nullptr;
  engine::Image* card = nullptr;
  engine::Text* label = nullptr;
  engine::Image* inside = nullptr;
  engine::Image* spinner = nullptr;
  engine::CanvasGroup* group = nullptr;
};

struct Change {
  const char* name;
  std::function<void(DirtyRepaintTest&, int frame)> apply;
};

const Change kChanges[] = {
    {"Move",
     [](DirtyRepaintTest& t, int frame) {
       RectOf(*t.mover).SetAnchoredPosition({20.0f + 7.3f * frame, -20.0f - frame});
     }},
    {"Recolour",
     [](DirtyRepaintTest& t, int frame) {
       t.mover->SetColor({1, 0.1f * frame, 0, 0.2f + 0.1f * frame});
     }},
    {"Resize",
     [](DirtyRepaintTest& t, int frame) {
       RectOf(*t.card).SetSizeDelta({40.0f + 5 * frame, 30.0f + 3 * frame});
     }},
    {"Retext",
     [](DirtyRepaintTest& t, int frame) {
       t.label->SetText(frame % 2 ? "读完了" : "读书 ABC " + std::to_string(frame * 17));
     }},
    {"Fade", [](DirtyRepaintTest& t, int frame) { t.group->SetAlpha(1 - 0.15f * frame); }},
    {"Turn",
     [](DirtyRepaintTest& t, int frame) {
       t.spinner->transform().SetLocalRotation(engine::Quaternion::Euler(0, 0, 13.0f * frame));
     }},
    {"ScrollInsideTheMask",
     [](DirtyRepaintTest& t, int frame) {
       RectOf(*t.inside).SetAnchoredPosition({5.0f - frame, -5.0f + 6.5f * frame});
     }},
    {"HideAndShow",
     [](DirtyRepaintTest& t, int frame) { t.card->gameObject().SetActive(frame % 2 == 0); }},
    {"SwapTheSprite",
     [](DirtyRepaintTest& t, int frame) {
       t.card->SetSprite(Ref<Sprite>(frame % 2 ? t.gradient.get() : t.framed.get()));
     }},
    {"Reorder", [](DirtyRepaintTest& t,
                   int frame) { t.mover->transform().SetSiblingIndex(frame % 2 ? 1 : 5); }},
};

class DirtyRepaintChange : public DirtyRepaintTest, public testing::WithParamInterface<Change> {};

TEST_P(DirtyRepaintChange, EveryFrameShowsWhatAFullRepaintShows) {
  ExpectSameAsFullRepaint("before any change");
  for (int frame = 1; frame <= 6; ++frame) {
    GetParam().apply(*this, frame);
    ExpectSameAsFullRepaint("frame " + std::to_string(frame));
    // And again with nothing changed.
    ExpectSameAsFullRepaint("frame " + std::to_string(frame) + " repeated");
  }
}

INSTANTIATE_TEST_SUITE_P(Changes, DirtyRepaintChange, testing::ValuesIn(kChanges),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DirtyRepaintTest, EverythingMovingAtOnceShowsWhatAFullRepaintShows) {
  ExpectSameAsFullRepaint("before any change");
  for (int frame = 1; frame <= 8; ++frame) {
    for (const Change& change : kChanges) change.apply(*this, frame);
    ExpectSameAsFullRepaint("frame " + std::to_string(frame));
  }
}

// A window growing over the screen, as a show animation does, repaints from the kept backdrop of
// the screen below it; what changes below, a little every frame or all of it now and then, must
// show through.
TEST_F(DirtyRepaintTest, AWindowGrowingOverAStillScreenShowsWhatAFullRepaintShows) {
  auto* dim = Panel("Dim", nullptr, 0, 0, kWidth, kHeight, {0, 0, 0, 0.5f});
  auto* window = Panel("Window", nullptr, 20, 10, 150, 100, Color::white());
  window->SetSprite(Ref<Sprite>(framed.get()));
  window->SetType(engine::Image::Type::Sliced);
  auto* inWindow = Panel("InWindow", &window->gameObject(), 30, 20, 60, 40, Color::white());
  inWindow->SetSprite(Ref<Sprite>(gradient.get()));
  ExpectSameAsFullRepaint("before the show");
  for (int frame = 1; frame <= 12; ++frame) {
    float scale = 0.7f + 0.025f * frame;
    window->transform().SetLocalScale({scale, scale, 1});
    // Something small moving on the screen below for a while, as the map's animations do.
    if (frame >= 4 && frame <= 8) {
      RectOf(*mover).SetAnchoredPosition({165.0f - frame, -95.0f});
    }
    if (frame == 7) ground->SetColor({0.2f, 0.6f, 0.9f, 1});
    if (frame == 9) label->SetText("读完了");
    if (frame == 11) dim->SetColor({0, 0, 0, 0.6f});
    ExpectSameAsFullRepaint("frame " + std::to_string(frame));
  }
}

// What changes below an opaque window is brought into the backdrop only once the window no
// longer hides it.
TEST_F(DirtyRepaintTest, AnAnimationHiddenByAnOpaqueWindowShowsOnceUncovered) {
  Panel("Dim", nullptr, 0, 0, kWidth, kHeight, {0, 0, 0, 0.5f});
  auto* window = Panel("Window", nullptr, 10, 10, 180, 100, Color::white());
  window->SetSprite(Ref<Sprite>(framed.get()));
  window->SetType(engine::Image::Type::Sliced);
  // Over the window's edge, a stretched picture its mask cuts, which SDL samples from the cut.
  GameObject* badgeMask = Box("BadgeMask", &window->gameObject(), 150, 20, 50, 30);
  badgeMask->AddComponent<engine::RectMask>();
  Panel("Badge", badgeMask, -5, -5, 70, 45, Color::white())->SetSprite(Ref<Sprite>(gradient.get()));
  ExpectSameAsFullRepaint("before the show");
  for (int frame = 1; frame <= 14; ++frame) {
    // Growing while it hides the mover, then shrinking away from it.
    float scale = frame <= 8 ? 0.9f + 0.01f * frame : 0.98f - 0.12f * (frame - 8);
    window->transform().SetLocalScale({scale, scale, 1});
    RectOf(*mover).SetAnchoredPosition({60.0f + 2.5f * frame, -40.0f - frame});
    ExpectSameAsFullRepaint("frame " + std::to_string(frame));
  }
}

TEST_F(DirtyRepaintTest, ANewClearColourShowsWhereNothingElseChanged) {
  ground->gameObject().SetActive(false);
  renderer->Render();
  renderer->SetClearColor({0, 0, 1, 1});
  renderer->Render();
  // Where nothing is drawn.
  EXPECT_EQ(Pixel(kWidth - 1, kHeight - 1), kBlue32);
}

}  // namespace
