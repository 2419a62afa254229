#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/resources/material.h"
#include "engine/resources/shader.h"
#include "engine/scene/draw_changes.h"
#include "engine/scene/math.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/freetype_font.h"
#include "engine/ui/horizontal_layout_group.h"
#include "engine/ui/image.h"
#include "engine/ui/outline.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "engine/widgets/skeleton_view.h"
#include "render_test_scene.h"
#include "support/book_skeleton.h"

namespace {

using engine::Color;
using engine::Color32;
using engine::GameObject;
using engine::RectTransform;
using engine::Ref;
using engine::Sprite;
using engine::Vector2;
using engine::Vector3;

// A bit of everything that draws, each part in a place of its own, and a renderer that has
// painted it once. A frame after a change must show what a new renderer's full repaint shows; a
// frame after none must not be painted at all.
class SteadyFrameTest : public RenderTest {
 public:
  SteadyFrameTest()
      : gradient(std::make_unique<Sprite>(Picture(8, 8, Gradient))),
        framed(FramedCard()),
        texture(std::make_unique<engine::Texture>(Picture(8, 8, Gradient))),
        book(ReadSkeleton(kBookSkeleton)) {
    silhouetteShader.shaderName = engine::UiRenderer::kSilhouetteShaderName;
    silhouette.shader = Ref<engine::Shader>(&silhouetteShader);
    silhouette.color = {0, 1, 0, 1};
    Panel("Ground", nullptr, 0, 0, kWidth, kHeight, {0.9f, 0.85f, 0.7f, 1});
    picture = Panel("Picture", nullptr, 10, 10, 40, 30, {1, 1, 1, 0.8f});
    picture->SetSprite(Ref<Sprite>(gradient.get()));
    pictureOutline = picture->gameObject().AddComponent<engine::Outline>();
    pictureOutline->SetEffectColor({0, 0, 1, 1});
    raw = Box("Raw", nullptr, 60, 10, 30, 30)->AddComponent<engine::RawImage>();
    raw->SetTexture(Ref<engine::Texture>(texture.get()));
    label = Box("Label", nullptr, 100, 5, 95, 40)->AddComponent<engine::Text>();
    label->SetFont(engine::FreeTypeFont::Open());
    label->SetFontSize(12);
    label->SetText("读书 <color=#ff0000ff>ABC</color>\n第二行 and a long line");
    GameObject* outer = Box("Outer", nullptr, 10, 50, 60, 30);
    outer->AddComponent<engine::CanvasGroup>()->SetAlpha(0.5f);
    GameObject* inner = Box("Inner", outer, 0, 0, 60, 30);
    group = inner->AddComponent<engine::CanvasGroup>();
    group->SetAlpha(0.8f);
    grouped = Panel("Grouped", inner, 5, 5, 50, 20, {1, 1, 0, 1});
    GameObject* maskObject = Box("Mask", nullptr, 80, 50, 30, 20);
    mask = maskObject->AddComponent<engine::RectMask>();
    masked = Panel("Masked", maskObject, -5, -5, 50, 40, {0, 0.6f, 0.3f, 1});
    GameObject* row = Box("Row", nullptr, 120, 50, 70, 20);
    layout = row->AddComponent<engine::HorizontalLayoutGroup>();
    Panel("Dot1", row, 0, 0, 10, 10, {1, 0, 0, 1});
    Panel("Dot2", row, 0, 0, 10, 10, {0, 0, 1, 1});
    layout->Arrange();
    GameObject* view = Box("View", nullptr, 10, 85, 40, 30);
    view->AddComponent<engine::RectMask>();
    scroll = view->AddComponent<engine::ScrollRect>();
    auto* content = Panel("Content", view, 0, 0, 40, 90, Color::white());
    content->SetSprite(Ref<Sprite>(gradient.get()));
    scroll->SetContent(Ref<RectTransform>(&RectOf(*content)));
    GameObject* bookObject = Box("Book", nullptr, 60, 80, 60, 45);
    bookObject->transform().SetLocalScale({0.3f, 0.3f, 1});
    RectOf(bookObject->transform()).SetPivot({0, 0});
    skeleton = bookObject->AddComponent<engine::SkeletonView>();
    skeleton->SetSkeleton(book.get());
    GameObject* overObject = engine::GameObject::CreateWith<RectTransform>("Over");
    over = overObject->AddComponent<engine::Canvas>();
    over->SetReferenceResolution({kWidth, kHeight});
    over->SetSortingOrder(1);
    Panel("OverPanel", overObject, 130, 80, 40, 30, {0.5f, 0, 0.5f, 1});
    renderer->Render();
  }

  static void SetUpTestSuite() {
    ASSERT_TRUE(std::filesystem::exists(engine::FreeTypeFont::kDefaultPath));
  }

  void TearDown() override {
    engine::Text::SetDefaultFont(nullptr);
    RenderTest::TearDown();
  }

  // Renders a frame and compares every pixel with a new renderer's.
  void ExpectSameAsFullRepaint(const std::string& when) {
    renderer->Render();
    engine::UiRenderer full;
    full.Render();
    engine::PixelData shown = renderer->Capture();
    engine::PixelData whole = full.Capture();
    ASSERT_EQ(shown.rgba.size(), whole.rgba.size()) << when;
    int differing = 0;
    for (std::size_t i = 0; i < whole.rgba.size(); i += 4) {
      if (shown.rgba[i] != whole.rgba[i] || shown.rgba[i + 1] != whole.rgba[i + 1] ||
          shown.rgba[i + 2] != whole.rgba[i + 2] || shown.rgba[i + 3] != whole.rgba[i + 3]) {
        ++differing;
      }
    }
    EXPECT_EQ(differing, 0) << when << ": pixels that differ from a full repaint";
  }

  // One frame of the loop lasting `seconds`.
  void Step(double seconds) { StepFrames(1, seconds); }

  // Renders a frame; true when the renderer painted it.
  bool RenderPaints() {
    const int before = renderer->paintedFrames();
    renderer->Render();
    return renderer->paintedFrames() > before;
  }

  std::unique_ptr<Sprite> gradient;
  std::unique_ptr<Sprite> framed;
  std::unique_ptr<engine::Texture> texture;
  BookSprites bookSprites;
  std::unique_ptr<engine::Skeleton> book;
  engine::Shader silhouetteShader;
  engine::Material silhouette;
  engine::Image* picture = nullptr;
  engine::Outline* pictureOutline = nullptr;
  engine::RawImage* raw = nullptr;
  engine::Text* label = nullptr;
  engine::CanvasGroup* group = nullptr;
  engine::Image* grouped = nullptr;
  engine::RectMask* mask = nullptr;
  engine::Image* masked = nullptr;
  engine::HorizontalLayoutGroup* layout = nullptr;
  engine::ScrollRect* scroll = nullptr;
  engine::SkeletonView* skeleton = nullptr;
  engine::Canvas* over = nullptr;
};

TEST_F(SteadyFrameTest, AFrameWithNothingChangedIsNotPainted) {
  const int painted = renderer->paintedFrames();
  EXPECT_EQ(painted, 1);
  for (int frame = 0; frame < 3; ++frame) {
    StepFrames(1, 0.1);
    renderer->Render();
  }
  EXPECT_EQ(renderer->paintedFrames(), painted);
  ExpectSameAsFullRepaint("after frames with nothing changed");
}

TEST_F(SteadyFrameTest, ANewClearColourIsPainted) {
  renderer->SetClearColor({0, 0, 1, 1});
  EXPECT_TRUE(RenderPaints());
  EXPECT_FALSE(RenderPaints());
}

struct Change {
  const char* name;
  std::function<void(SteadyFrameTest&)> apply;
};

const Change kChanges[] = {
    {"LocalPosition",
     [](SteadyFrameTest& t) {
       t.picture->transform().SetLocalPosition({40, -20, 0});
     }},
    {"WorldPosition",
     [](SteadyFrameTest& t) {
       t.raw->transform().SetPosition({70, 60, 0});
     }},
    {"LocalRotation",
     [](SteadyFrameTest& t) {
       t.raw->transform().SetLocalRotation(engine::Quaternion::Euler(0, 0, 20));
     }},
    {"LocalScale",
     [](SteadyFrameTest& t) {
       t.picture->transform().SetLocalScale({1.5f, 0.5f, 1});
     }},
    {"Parent",
     [](SteadyFrameTest& t) {
       t.masked->transform().SetParent(&t.canvasObject->transform(), true);
     }},
    {"SiblingOrder", [](SteadyFrameTest& t) { t.picture->transform().SetSiblingIndex(0); }},
    {"AnchorMin",
     [](SteadyFrameTest& t) {
       RectOf(*t.masked).SetAnchorMin({0.2f, 0.5f});
     }},
    {"AnchorMax",
     [](SteadyFrameTest& t) {
       RectOf(*t.picture).SetAnchorMax({0.3f, 1});
     }},
    {"Pivot",
     [](SteadyFrameTest& t) {
       RectOf(*t.picture).SetPivot({0.5f, 0.5f});
     }},
    {"Size",
     [](SteadyFrameTest& t) {
       RectOf(*t.picture).SetSizeDelta({25, 35});
     }},
    {"SizeAlongAnAxis",
     [](SteadyFrameTest& t) {
       RectOf(*t.label).SetSizeWithCurrentAnchors(engine::Axis::Horizontal, 50);
     }},
    {"AnchoredPosition",
     [](SteadyFrameTest& t) {
       RectOf(*t.grouped).SetAnchoredPosition({9, -3});
     }},
    {"Inactive", [](SteadyFrameTest& t) { t.picture->gameObject().SetActive(false); }},
    {"GraphicDisabled", [](SteadyFrameTest& t) { t.label->SetEnabled(false); }},
    {"OutlineDisabled", [](SteadyFrameTest& t) { t.pictureOutline->SetEnabled(false); }},
    {"GroupDisabled", [](SteadyFrameTest& t) { t.group->SetEnabled(false); }},
    {"MaskDisabled", [](SteadyFrameTest& t) { t.mask->SetEnabled(false); }},
    {"ObjectMade",
     [](SteadyFrameTest& t) {
       t.Panel("New", nullptr, 150, 100, 20, 10, {1, 0, 0, 1});
     }},
    {"ComponentMade",
     [](SteadyFrameTest& t) { t.grouped->gameObject().AddComponent<engine::Outline>(); }},
    {"ObjectDestroyedAtOnce",
     [](SteadyFrameTest& t) { engine::DestroyImmediate(&t.picture->gameObject()); }},
    {"ComponentDestroyedAtTheFramesEnd",
     [](SteadyFrameTest& t) {
       engine::Destroy(t.pictureOutline);
       t.Step(0);
     }},
    {"SpriteDestroyed", [](SteadyFrameTest& t) { t.gradient.reset(); }},
    {"Colour",
     [](SteadyFrameTest& t) {
       t.picture->SetColor({1, 0.5f, 0.5f, 1});
     }},
    {"Material",
     [](SteadyFrameTest& t) { t.picture->SetMaterial(Ref<engine::Material>(&t.silhouette)); }},
    {"TintAtOnce",
     [](SteadyFrameTest& t) {
       t.grouped->CrossFadeColor({0.5f, 0.5f, 0.5f, 1}, 0, true, true);
     }},
    {"Sprite", [](SteadyFrameTest& t) { t.picture->SetSprite(Ref<Sprite>(t.framed.get())); }},
    {"OverrideSprite",
     [](SteadyFrameTest& t) { t.picture->SetOverrideSprite(Ref<Sprite>(t.framed.get())); }},
    {"ImageType",
     [](SteadyFrameTest& t) {
       t.masked->SetSprite(Ref<Sprite>(t.framed.get()));
       t.Step(0);
       t.renderer->Render();
       t.masked->SetType(engine::Image::Type::Sliced);
     }},
    {"Texture", [](SteadyFrameTest& t) { t.raw->SetTexture(nullptr); }},
    {"UvRect",
     [](SteadyFrameTest& t) {
       t.raw->SetUvRect({0.25f, 0.25f, 0.5f, 0.5f});
     }},
    {"Text", [](SteadyFrameTest& t) { t.label->SetText("读完了"); }},
    {"Font",
     [](SteadyFrameTest& t) {
       t.label->SetFont(engine::FreeTypeFont::Open(engine::FreeTypeFont::kDefaultPath, 0));
     }},
    {"DefaultFont",
     [](SteadyFrameTest& t) {
       t.label->SetFont(nullptr);
       t.Step(0);
       t.renderer->Render();
       engine::Text::SetDefaultFont(engine::FreeTypeFont::Open());
     }},
    {"FontSize", [](SteadyFrameTest& t) { t.label->SetFontSize(15); }},
    {"Alignment",
     [](SteadyFrameTest& t) { t.label->SetAlignment(engine::TextAnchor::MiddleLeft); }},
    {"TextColour",
     [](SteadyFrameTest& t) {
       t.label->SetColor({0, 0, 0.5f, 1});
     }},
    {"LineSpacing", [](SteadyFrameTest& t) { t.label->SetLineSpacing(1.5f); }},
    {"RichText", [](SteadyFrameTest& t) { t.label->SetSupportRichText(false); }},
    {"Overflow",
     [](SteadyFrameTest& t) {
       t.label->SetHorizontalOverflow(engine::HorizontalWrapMode::Overflow);
     }},
    {"OutlineColour",
     [](SteadyFrameTest& t) {
       t.pictureOutline->SetEffectColor({1, 0, 0, 1});
     }},
    {"OutlineDistance",
     [](SteadyFrameTest& t) {
       t.pictureOutline->SetEffectDistance({3, -3});
     }},
    {"OutlineGraphicAlpha",
     [](SteadyFrameTest& t) { t.pictureOutline->SetUseGraphicAlpha(false); }},
    {"GroupAlpha", [](SteadyFrameTest& t) { t.group->SetAlpha(0.3f); }},
    {"GroupIgnoresParents", [](SteadyFrameTest& t) { t.group->SetIgnoreParentGroups(true); }},
    {"MaskMade",
     [](SteadyFrameTest& t) { t.picture->gameObject().AddComponent<engine::RectMask>(); }},
    {"CanvasOrder", [](SteadyFrameTest& t) { t.over->SetSortingOrder(-1); }},
    {"SkeletonPosed",
     [](SteadyFrameTest& t) {
       t.skeleton->SetAnimation(0, "2", false);
       t.Step(0.3);
     }},
    {"SkeletonCleared",
     [](SteadyFrameTest& t) {
       t.skeleton->SetAnimation(0, "1", false);
       t.Step(0.6);
       t.renderer->Render();
       t.skeleton->ClearTracks();
     }},
    {"SkeletonGone", [](SteadyFrameTest& t) { t.skeleton->SetSkeleton(nullptr); }},
    {"RowSpacing",
     [](SteadyFrameTest& t) {
       t.layout->SetSpacing(12);
       t.Step(0);
     }},
    {"Scrolled", [](SteadyFrameTest& t) { t.scroll->SetVerticalNormalizedPosition(0.3f); }},
    {"ScreenSize", [](SteadyFrameTest& t) { engine::Screen::SetSize(t.kWidth, t.kHeight - 20); }},
};

class SteadyFrameChange : public SteadyFrameTest, public testing::WithParamInterface<Change> {};

TEST_P(SteadyFrameChange, IsPaintedAsAFullRepaintAndThenStandsStill) {
  ASSERT_FALSE(RenderPaints()) << "before the change";
  GetParam().apply(*this);
  const int before = renderer->paintedFrames();
  ExpectSameAsFullRepaint("after the change");
  EXPECT_EQ(renderer->paintedFrames(), before + 1);
  EXPECT_FALSE(RenderPaints()) << "the frame after";
}

INSTANTIATE_TEST_SUITE_P(Changes, SteadyFrameChange, testing::ValuesIn(kChanges),
                         [](const auto& info) { return std::string(info.param.name); });

// Each sets something to the value it already has.
const Change kSameValues[] = {
    {"LocalPosition",
     [](SteadyFrameTest& t) {
       engine::Transform& moved = t.picture->transform();
       moved.SetLocalPosition(moved.localPosition());
     }},
    {"LocalRotation",
     [](SteadyFrameTest& t) {
       t.raw->transform().SetLocalRotation(t.raw->transform().localRotation());
     }},
    {"LocalScale",
     [](SteadyFrameTest& t) {
       t.picture->transform().SetLocalScale({1, 1, 1});
     }},
    {"Parent",
     [](SteadyFrameTest& t) { t.picture->transform().SetParent(&t.canvasObject->transform()); }},
    {"SiblingOrder",
     [](SteadyFrameTest& t) {
       engine::Transform& moved = t.picture->transform();
       moved.SetSiblingIndex(moved.GetSiblingIndex());
     }},
    {"Anchors",
     [](SteadyFrameTest& t) {
       RectOf(*t.picture).SetAnchors({0, 1}, {0, 1});
     }},
    {"Pivot",
     [](SteadyFrameTest& t) {
       RectOf(*t.picture).SetPivot({0, 1});
     }},
    {"Size",
     [](SteadyFrameTest& t) {
       RectOf(*t.picture).SetSizeDelta({40, 30});
     }},
    {"AnchoredPosition",
     [](SteadyFrameTest& t) {
       RectOf(*t.picture).SetAnchoredPosition({10, -10});
     }},
    {"Active", [](SteadyFrameTest& t) { t.picture->gameObject().SetActive(true); }},
    {"Enabled", [](SteadyFrameTest& t) { t.picture->SetEnabled(true); }},
    {"Colour",
     [](SteadyFrameTest& t) {
       t.picture->SetColor({1, 1, 1, 0.8f});
     }},
    {"TintAtOnce",
     [](SteadyFrameTest& t) { t.picture->CrossFadeColor(Color::white(), 0, true, true); }},
    {"Sprite", [](SteadyFrameTest& t) { t.picture->SetSprite(Ref<Sprite>(t.gradient.get())); }},
    {"ImageType", [](SteadyFrameTest& t) { t.picture->SetType(engine::Image::Type::Simple); }},
    {"Texture",
     [](SteadyFrameTest& t) { t.raw->SetTexture(Ref<engine::Texture>(t.texture.get())); }},
    {"UvRect",
     [](SteadyFrameTest& t) {
       t.raw->SetUvRect({0, 0, 1, 1});
     }},
    {"Text", [](SteadyFrameTest& t) { t.label->SetText(t.label->text()); }},
    {"Font", [](SteadyFrameTest& t) { t.label->SetFont(t.label->font()); }},
    {"FontSize", [](SteadyFrameTest& t) { t.label->SetFontSize(12); }},
    {"OutlineColour",
     [](SteadyFrameTest& t) {
       t.pictureOutline->SetEffectColor({0, 0, 1, 1});
     }},
    {"GroupAlpha", [](SteadyFrameTest& t) { t.group->SetAlpha(0.8f); }},
    {"CanvasOrder", [](SteadyFrameTest& t) { t.over->SetSortingOrder(1); }},
    {"RowArrangedAgain", [](SteadyFrameTest& t) { t.layout->Arrange(); }},
    {"ScreenSize", [](SteadyFrameTest& t) { engine::Screen::SetSize(t.kWidth, t.kHeight); }},
};

class SteadyFrameSameValue : public SteadyFrameTest, public testing::WithParamInterface<Change> {};

TEST_P(SteadyFrameSameValue, IsNoChange) {
  renderer->Render();
  const std::uint64_t changes = engine::DrawChanges::count();
  GetParam().apply(*this);
  EXPECT_EQ(engine::DrawChanges::count(), changes);
  EXPECT_FALSE(RenderPaints());
}

INSTANTIATE_TEST_SUITE_P(SameValues, SteadyFrameSameValue, testing::ValuesIn(kSameValues),
                         [](const auto& info) { return std::string(info.param.name); });

// Time alone changes these: every frame is painted while they last, and none after.
TEST_F(SteadyFrameTest, AColourFadeIsPaintedEveryFrameUntilItEnds) {
  grouped->CrossFadeColor({0.2f, 0.4f, 1, 1}, 0.5f, true, true);
  // The last of these shows the fade's end.
  for (int frame = 1; frame <= 4; ++frame) {
    StepFrames(1, 0.125);
    EXPECT_TRUE(RenderPaints()) << "frame " << frame;
    ExpectSameAsFullRepaint("frame " + std::to_string(frame));
  }
  StepFrames(1, 0.125);
  EXPECT_FALSE(RenderPaints()) << "after the fade";
}

TEST_F(SteadyFrameTest, APlayingSkeletonIsPaintedEveryFrameAndALoopNeverStops) {
  skeleton->SetAnimation(0, "1", true);
  for (int frame = 1; frame <= 12; ++frame) {
    StepFrames(1, 0.1);
    EXPECT_TRUE(RenderPaints()) << "frame " << frame;
    ExpectSameAsFullRepaint("frame " + std::to_string(frame));
  }
}

TEST_F(SteadyFrameTest, AOneShotSkeletonStopsBeingPaintedAtItsEnd) {
  skeleton->SetAnimation(0, "2", false);
  for (int frame = 1; frame <= 4; ++frame) {
    StepFrames(1, 0.125);
    EXPECT_TRUE(RenderPaints()) << "frame " << frame;
  }
  ExpectSameAsFullRepaint("at its end");
  StepFrames(1, 0.125);
  EXPECT_FALSE(RenderPaints()) << "after its end";
}

// The book's attachments are quads, which SDL stretches from where a clip cuts them: cut to a
// narrow strip, a small picture stretched wide leaves the strip empty. So a quad beside a
// change is repainted whole.
TEST_F(SteadyFrameTest, AQuadBesideAChangeIsRepaintedWhole) {
  // Beneath the book's right edge (about x = 78), 3 pixels into it.
  engine::Image* beneath = Panel("Beneath", nullptr, 75, 75, 20, 10, {1, 0, 0, 1});
  beneath->transform().SetSiblingIndex(skeleton->transform().GetSiblingIndex());
  renderer->Render();
  beneath->SetColor({0, 1, 0, 1});
  ExpectSameAsFullRepaint("after the change");
}

TEST_F(SteadyFrameTest, ASkeletonWaitingItsDelayIsNotPaintedUntilItPlays) {
  skeleton->AddAnimation(0, "1", false, 0.3f);
  StepFrames(1, 0);
  renderer->Render();
  StepFrames(1, 0.1);
  EXPECT_FALSE(RenderPaints()) << "in its delay";
  StepFrames(1, 0.3);
  EXPECT_TRUE(RenderPaints()) << "playing";
  ExpectSameAsFullRepaint("playing");
}

}  // namespace
