/*
 * Checks what a canvas looks like once drawn, by comparing single pixels with expected colours. A
 * test builds a small scene from panels and boxes, renders it and probes points just inside and
 * just outside the expected edges. Positions are in surface pixels from the top left unless the
 * canvas is scaled, and a child's position is relative to its parent. Tests that loop over cases
 * hide the objects of one case before the next. Glyph shapes depend on the font, so the text tests
 * count coloured pixels in a region instead.
 */
#include "engine/render/canvas_painter.h"

// Sections: walking · pictures · masks · canvas groups · outlines · silhouettes · scale · turned
// rectangles · animated · texts.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "engine/render/pixel_rect.h"
#include "engine/resources/material.h"
#include "engine/resources/shader.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/font.h"
#include "engine/ui/freetype_font.h"
#include "engine/ui/outline.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/text.h"
#include "engine/widgets/animator.h"
#include "render_test_scene.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

using engine::CanvasGroup;
using engine::Color;
using engine::Color32;
using engine::GameObject;
using engine::Image;
using engine::PixelData;
using engine::PixelRect;
using engine::Ref;

constexpr Color kRed{1, 0, 0, 1};
constexpr Color kGreen{0, 1, 0, 1};
constexpr Color kBlue{0, 0, 1, 1};
constexpr Color kWhite = Color::white();

// One surface pixel and the colour expected there.
struct Probe {
  int x;
  int y;
  Color32 color;
};

void ExpectProbes(const RenderTest& test, const std::vector<Probe>& probes) {
  for (const Probe& probe : probes) {
    // Does not stop at a mismatch, so one run lists all wrong points with their positions.
    EXPECT_TRUE(ColorNear(test.Pixel(probe.x, probe.y), probe.color))
        << "at (" << probe.x << ", " << probe.y << ")";
  }
}

// 2 x 2: red, green on the top row; blue, white below.
std::shared_ptr<const PixelData> Quadrants() {
  return Picture(2, 2, [](int x, int y) {
    const Color32 colors[2][2] = {{kRed32, kGreen32}, {kBlue32, kWhite32}};
    // Rows come first in the array, so y picks the row and x the column, with row 0 at the top.
    return colors[y][x];
  });
}

// ---- walking ------------------------------------------------------------------------------------

using WalkTest = RenderTest;

// The far edges are exclusive: 10 + 30 = 40 and 20 + 40 = 60, so the last covered pixel is (39,
// 59).
TEST_F(WalkTest, APanelCoversExactlyItsPixels) {
  Panel("Panel", nullptr, 10, 20, 30, 40, kRed);
  renderer->Render();
  ExpectProbes(*this, {{10, 20, kRed32},
                       {39, 59, kRed32},
                       {9, 20, kBlack},
                       {40, 20, kBlack},
                       {10, 19, kBlack},
                       {10, 60, kBlack}});
}

TEST_F(WalkTest, LaterSiblingsDrawOverEarlierOnes) {
  Panel("Back", nullptr, 10, 10, 40, 40, kRed);
  Image* front = Panel("Front", nullptr, 30, 10, 40, 40, kGreen);
  renderer->Render();
  ExpectProbes(*this, {{15, 15, kRed32}, {35, 15, kGreen32}, {65, 15, kGreen32}});

  // Reordering the siblings is enough to bring red to the front in the shared strip from 30 to 50.
  front->transform().SetAsFirstSibling();
  renderer->Render();
  EXPECT_TRUE(ColorNear(Pixel(35, 15), kRed32));
}

// (25, 25) lies in all three panels. The child covers 10..30 and is drawn over its parent, then
// the next sibling goes over both.
TEST_F(WalkTest, ChildrenDrawOverTheirParentAndBeforeItsNextSibling) {
  Image* parent = Panel("Parent", nullptr, 10, 10, 40, 40, kRed);
  Panel("Child", &parent->gameObject(), 0, 0, 20, 20, kGreen);
  Panel("Next", nullptr, 20, 20, 40, 40, kBlue);
  renderer->Render();
  ExpectProbes(*this, {{12, 12, kGreen32}, {25, 25, kBlue32}, {12, 45, kRed32}});
}

TEST_F(WalkTest, InactiveObjectsHideTheirSubtreeDisabledGraphicsOnlyThemselves) {
  Image* hidden = Panel("Hidden", nullptr, 0, 0, 40, 40, kRed);
  Panel("UnderHidden", &hidden->gameObject(), 0, 0, 10, 10, kGreen);
  // Deactivating the object removes the children as well, so the green panel beneath it must not
  // show.
  hidden->gameObject().SetActive(false);
  Image* disabled = Panel("Disabled", nullptr, 100, 0, 40, 40, kRed);
  Panel("UnderDisabled", &disabled->gameObject(), 0, 0, 10, 10, kGreen);
  // Disabling touches just this component; the object stays active and its child is still drawn.
  disabled->SetEnabled(false);
  renderer->Render();
  ExpectProbes(*this, {{5, 5, kBlack}, {20, 20, kBlack}, {105, 5, kGreen32}, {120, 20, kBlack}});
}

TEST_F(WalkTest, RootCanvasesDrawInSortingOrder) {
  Panel("Front", nullptr, 0, 0, 40, 40, kRed);
  GameObject* backObject = GameObject::CreateWith<engine::RectTransform>("Back canvas");
  auto* back = backObject->AddComponent<engine::Canvas>();
  // The same reference resolution as the surface keeps one canvas unit equal to one pixel.
  back->SetReferenceResolution({kWidth, kHeight});
  // This canvas is created last but sorts below the other one, so red wins in the shared strip
  // from 20 to 40.
  back->SetSortingOrder(-1);
  Panel("Back", backObject, 20, 0, 40, 40, kGreen);
  renderer->Render();
  ExpectProbes(*this, {{30, 5, kRed32}, {50, 5, kGreen32}});
}

// ---- pictures -----------------------------------------------------------------------------------

using PictureTest = RenderTest;

TEST_F(PictureTest, SimpleSpritesStretchTheirRegionTintedByTheColour) {
  auto whole = std::make_unique<engine::Sprite>(Quadrants());
  // The region is given in picture pixels from the top left, so {1, 0, 1, 1} is the green one
  // alone.
  auto topRight = std::make_unique<engine::Sprite>(Quadrants(), engine::Rect{1, 0, 1, 1});
  auto white = std::make_unique<engine::Sprite>(Picture(1, 1, [](int, int) { return kWhite32; }));
  Panel("Whole", nullptr, 0, 0, 40, 40, kWhite)->SetSprite(Ref<engine::Sprite>(whole.get()));
  Panel("TopRight", nullptr, 50, 0, 20, 20, kWhite)->SetSprite(Ref<engine::Sprite>(topRight.get()));
  // The tint multiplies the white picture: 0.5 of 255 is 127.5, expected as 128.
  Panel("Tinted", nullptr, 80, 0, 20, 20, {1, 0.5f, 0, 1})
      ->SetSprite(Ref<engine::Sprite>(white.get()));
  renderer->Render();
  ExpectProbes(*this, {{4, 4, kRed32},
                       {35, 4, kGreen32},
                       {4, 35, kBlue32},
                       {35, 35, kWhite32},
                       {51, 1, kGreen32},
                       {68, 18, kGreen32},
                       {90, 10, {255, 128, 0, 255}}});
}

TEST_F(PictureTest, SlicedSpritesKeepTheirBordersUnstretched) {
  // 6 x 6: a 2-pixel blue frame around green.
  auto framed =
      std::make_unique<engine::Sprite>(Picture(6, 6,
                                               [](int x, int y) {
                                                 bool inside = x >= 2 && x < 4 && y >= 2 && y < 4;
                                                 return inside ? kGreen32 : kBlue32;
                                               }),
                                       engine::Rect{0, 0, 6, 6}, engine::SpriteBorder{2, 2, 2, 2});
  // Covers 10..50 by 10..40. The 2-pixel borders keep their size, so blue ends at 12 and begins
  // again at 48 across and at 38 down.
  Image* sliced = Panel("Sliced", nullptr, 10, 10, 40, 30, kWhite);
  sliced->SetSprite(Ref<engine::Sprite>(framed.get()));
  sliced->SetType(Image::Type::Sliced);
  // The same sprite unsliced, for contrast: 4 pixels in from the left it is still blue, where the
  // sliced one is already green.
  Panel("Simple", nullptr, 100, 10, 40, 30, kWhite)->SetSprite(Ref<engine::Sprite>(framed.get()));
  renderer->Render();
  ExpectProbes(*this, {{10, 10, kBlue32},
                       {11, 25, kBlue32},
                       {12, 25, kGreen32},
                       {30, 11, kBlue32},
                       {30, 12, kGreen32},
                       {47, 25, kGreen32},
                       {48, 25, kBlue32},
                       {30, 37, kGreen32},
                       {30, 38, kBlue32},
                       {14, 25, kGreen32},
                       // Stretched whole, the frame is 40 / 6 * 2 pixels wide.
                       {104, 25, kBlue32}});
}

// UV coordinates start at the bottom left and grow upwards, opposite to picture rows, so the
// quarter at (0, 0) is the blue pixel of the lower row.
const struct {
  const char* name;
  engine::Rect uv;
  Color32 color;
} kUvCases[] = {
    {"BottomLeftIsTheLowerRow", {0, 0, 0.5f, 0.5f}, kBlue32},
    {"TopRightIsTheUpperRow", {0.5f, 0.5f, 0.5f, 0.5f}, kGreen32},
};

TEST_F(PictureTest, RawImagesDrawTheirUvRegion) {
  engine::Texture texture(Quadrants());
  for (const auto& c : kUvCases) {
    SCOPED_TRACE(c.name);
    auto* raw = Box(c.name, nullptr, 0, 0, 20, 20)->AddComponent<engine::RawImage>();
    raw->SetTexture(Ref<engine::Texture>(&texture));
    raw->SetUvRect(c.uv);
    renderer->Render();
    ExpectProbes(*this, {{1, 1, c.color}, {18, 18, c.color}});
    // Hidden so that the next case is drawn alone.
    raw->gameObject().SetActive(false);
  }
}

TEST_F(PictureTest, WithoutAPictureTheRectangleIsPlain) {
  Panel("NoSprite", nullptr, 0, 0, 20, 20, kRed);
  Box("NoTexture", nullptr, 30, 0, 20, 20)->AddComponent<engine::RawImage>()->SetColor(kGreen);
  // This sprite exists but holds no picture, which must look the same as having no sprite at all.
  auto empty = std::make_unique<engine::Sprite>(nullptr);
  Panel("EmptySprite", nullptr, 60, 0, 20, 20, kBlue)->SetSprite(Ref<engine::Sprite>(empty.get()));
  renderer->Render();
  ExpectProbes(*this, {{10, 10, kRed32}, {40, 10, kGreen32}, {70, 10, kBlue32}});
}

TEST_F(PictureTest, APictureReleasedAndReplacedIsDrawnAnew) {
  auto sprite = std::make_unique<engine::Sprite>(Picture(1, 1, [](int, int) { return kRed32; }));
  Image* image = Panel("Image", nullptr, 0, 0, 20, 20, kWhite);
  image->SetSprite(Ref<engine::Sprite>(sprite.get()));
  renderer->Render();
  ASSERT_TRUE(ColorNear(Pixel(10, 10), kRed32));

  // The assignment destroys the first sprite after it has been drawn, so whatever the renderer
  // kept from its picture must not be shown for the new one.
  sprite = std::make_unique<engine::Sprite>(Picture(1, 1, [](int, int) { return kGreen32; }));
  image->SetSprite(Ref<engine::Sprite>(sprite.get()));
  renderer->Render();
  EXPECT_TRUE(ColorNear(Pixel(10, 10), kGreen32));
}

// ---- masks --------------------------------------------------------------------------------------

// A masked box at 20..60 x 20..60 whose subtree would cover the whole screen.
class MaskTest : public RenderTest {
 protected:
  MaskTest() {
    // Children of this box are placed from (20, 20), so an offset of -20 puts them at the
    // surface's corner.
    masked = Box("Masked", nullptr, 20, 20, 40, 40);
    masked->AddComponent<engine::RectMask>();
  }

  GameObject* masked;
};

TEST_F(MaskTest, AMaskClipsItsSubtreeToItsPixels) {
  Image* child = Panel("Child", masked, -20, -20, kWidth, kHeight, kRed);
  Panel("Grandchild", &child->gameObject(), 0, 0, kWidth, kHeight, kGreen);
  // Drawn after the masked subtree and outside its area, so it shows that the clipping ends with
  // the subtree.
  Panel("After", nullptr, 100, 80, 20, 20, kBlue);
  renderer->Render();
  ExpectProbes(*this, {{20, 20, kGreen32},
                       {59, 59, kGreen32},
                       {19, 30, kBlack},
                       {60, 30, kBlack},
                       {30, 19, kBlack},
                       {30, 60, kBlack},
                       {119, 99, kBlue32}});
}

TEST_F(MaskTest, NestedMasksIntersect) {
  // Lands at 50..90 by 10..50. Together with the outer mask's 20..60 that leaves 50..60 by 20..50.
  GameObject* inner = Box("Inner", masked, 30, -10, 40, 40);
  inner->AddComponent<engine::RectMask>();
  Panel("Fill", inner, -50, -30, kWidth, kHeight, kRed);
  renderer->Render();
  ExpectProbes(*this, {{50, 20, kRed32},
                       {59, 49, kRed32},
                       {49, 30, kBlack},
                       {60, 30, kBlack},
                       {55, 19, kBlack},
                       {55, 50, kBlack}});
}

TEST_F(MaskTest, DisjointNestedMasksShowNothing) {
  // Lands at 70..80, past the outer mask's right edge at 60. The empty intersection must hide
  // everything and not be taken for a missing mask.
  GameObject* inner = Box("Inner", masked, 50, 0, 10, 10);
  inner->AddComponent<engine::RectMask>();
  Panel("Fill", inner, -70, -20, kWidth, kHeight, kRed);
  renderer->Render();
  PixelData drawn = renderer->Capture();
  // Steps from pixel to pixel by 4 bytes and reads the red one, which is enough because the fill
  // is pure red.
  for (std::size_t i = 0; i < drawn.rgba.size(); i += 4) {
    ASSERT_EQ(drawn.rgba[i], 0) << "pixel " << i / 4;
  }
}

TEST_F(MaskTest, ADisabledMaskClipsNothing) {
  // A component that is present but disabled must not clip, so the child reaches both corners of
  // the surface.
  masked->GetComponent<engine::RectMask>()->SetEnabled(false);
  Panel("Child", masked, -20, -20, kWidth, kHeight, kRed);
  renderer->Render();
  ExpectProbes(*this, {{0, 0, kRed32}, {kWidth - 1, kHeight - 1, kRed32}});
}

// ---- canvas groups ------------------------------------------------------------------------------

const struct {
  const char* name;
  float outerAlpha;
  // No value means that the inner box gets no group at all, which differs from a group with alpha
  // 1.
  std::optional<float> innerAlpha;
  float colorAlpha;
  // White over black shows the combined alpha directly: 0.5 gives 128, and 0.5 * 0.5 gives 63.75,
  // expected as 64.
  std::uint8_t gray;
} kGroupCases[] = {
    {"HalfAlpha", 0.5f, std::nullopt, 1, 128},
    {"NestedGroupsMultiply", 0.5f, 0.5f, 1, 64},
    {"WithTheColoursAlpha", 0.5f, std::nullopt, 0.5f, 64},
    {"Invisible", 0, std::nullopt, 1, 0},
};

using CanvasGroupRenderTest = RenderTest;

TEST_F(CanvasGroupRenderTest, GroupAlphaBlendsTheSubtreeOverWhatIsBehind) {
  for (const auto& c : kGroupCases) {
    SCOPED_TRACE(c.name);
    GameObject* outer = Box(c.name, nullptr, 0, 0, 40, 40);
    outer->AddComponent<CanvasGroup>()->SetAlpha(c.outerAlpha);
    GameObject* inner = Box("Inner", outer, 0, 0, 40, 40);
    if (c.innerAlpha) inner->AddComponent<CanvasGroup>()->SetAlpha(*c.innerAlpha);
    Panel("White", inner, 0, 0, 40, 40, {1, 1, 1, c.colorAlpha});
    renderer->Render();
    EXPECT_TRUE(ColorNear(Pixel(20, 20), {c.gray, c.gray, c.gray, 255}));
    outer->SetActive(false);
  }
}

// ---- outlines -----------------------------------------------------------------------------------

// A green panel at 40..60 x 40..60 with a red outline 3 pixels out.
class OutlineRenderTest : public RenderTest {
 protected:
  OutlineRenderTest() {
    panel = Panel("Panel", nullptr, 40, 40, 20, 20, kGreen);
    outline = panel->gameObject().AddComponent<engine::Outline>();
    outline->SetEffectColor(kRed);
    outline->SetEffectDistance({3, -3});
  }

  Image* panel;
  engine::Outline* outline;
};

// Copies shifted by 3 towards the four corners cover 37..63 together, so 37 and 62 are red while
// 36 and 63 stay black.
TEST_F(OutlineRenderTest, DiagonalCopiesInTheEffectColourLieBeneath) {
  renderer->Render();
  ExpectProbes(*this, {{50, 50, kGreen32},
                       {37, 37, kRed32},
                       {38, 50, kRed32},
                       {62, 62, kRed32},
                       {36, 50, kBlack},
                       {63, 50, kBlack},
                       {50, 36, kBlack}});
}

// The copy towards the top left covers 37..57 and the one towards the top right begins at x = 43,
// so one layer of red at half alpha gives 128. Where two copies overlap the red would be stronger.
TEST_F(OutlineRenderTest, TheGraphicsAlphaFadesTheOutlineUnlessTurnedOff) {
  panel->SetColor({0, 1, 0, 0.5f});
  renderer->Render();
  // (38, 38) lies under one copy only.
  EXPECT_TRUE(ColorNear(Pixel(38, 38), {128, 0, 0, 255}));

  // Without the graphic's alpha the outline takes the effect colour at full strength, although the
  // panel itself stays half transparent.
  outline->SetUseGraphicAlpha(false);
  renderer->Render();
  EXPECT_TRUE(ColorNear(Pixel(38, 38), kRed32));
}

TEST_F(OutlineRenderTest, ADisabledOutlineDrawsNothing) {
  outline->SetEnabled(false);
  renderer->Render();
  ExpectProbes(*this, {{38, 38, kBlack}, {50, 50, kGreen32}});
}

// ---- silhouettes --------------------------------------------------------------------------------

const struct {
  const char* name;
  const char* shader;
  // In the single-colour shader this gives both the colour and the fade: blue at alpha 0.5 over
  // black is 128.
  Color materialColor;
  Color imageColor;
  // Without a sprite there is no alpha to follow, so the whole rectangle takes the colour.
  bool withSprite;
  // Where the picture is opaque, and where it is clear.
  Color32 left;
  Color32 right;
} kSilhouetteCases[] = {
    {"OneColourWhereThePictureShows", "UI/SingleColor", kBlue, kWhite, true, kBlue32, kBlack},
    {"TheGraphicsColourIsIgnored", "UI/SingleColor", kBlue, kGreen, true, kBlue32, kBlack},
    {"TheMaterialsAlphaFades",
     "UI/SingleColor",
     {0, 0, 1, 0.5f},
     kWhite,
     true,
     {0, 0, 128, 255},
     kBlack},
    {"APlainRectangleInTheOneColour", "UI/SingleColor", kBlue, kWhite, false, kBlue32, kBlue32},
    {"OtherShadersDrawAsDefault", "UI/Gray", kBlue, kWhite, true, kRed32, kBlack},
};

using SilhouetteTest = RenderTest;

TEST_F(SilhouetteTest, TheSilhouetteMaterialDrawsTheAlphaInItsColour) {
  // Red on the left, transparent on the right.
  auto sprite = std::make_unique<engine::Sprite>(Picture(4, 4, [](int x, int) {
    return x < 2 ? kRed32 : Color32{255, 255, 255, 0};
  }));
  for (const auto& c : kSilhouetteCases) {
    SCOPED_TRACE(c.name);
    // The shader and the material live for one round of the loop; hiding the image at the end of
    // the round keeps later renders from drawing with them.
    engine::Shader shader;
    shader.shaderName = c.shader;
    engine::Material material;
    material.shader = Ref<engine::Shader>(&shader);
    material.color = c.materialColor;
    Image* image = Panel(c.name, nullptr, 0, 0, 40, 40, c.imageColor);
    if (c.withSprite) image->SetSprite(Ref<engine::Sprite>(sprite.get()));
    image->SetMaterial(Ref<engine::Material>(&material));
    renderer->Render();
    // The 4 picture columns are 10 pixels wide each here, so x = 5 falls in the opaque half and x
    // = 35 in the clear one.
    ExpectProbes(*this, {{5, 20, c.left}, {35, 20, c.right}});
    image->gameObject().SetActive(false);
  }
}

// ---- scale --------------------------------------------------------------------------------------

TEST_F(RenderTest, TheCanvasScaleReachesPixelsAndOutlineDistances) {
  // Half the surface size makes one unit two pixels: the panel covers 20..40, and the outline
  // distance of 2 becomes 4, reaching 16..44.
  canvas->SetReferenceResolution({kWidth / 2, kHeight / 2});
  Image* panel = Panel("Panel", nullptr, 10, 10, 10, 10, kGreen);
  auto* outline = panel->gameObject().AddComponent<engine::Outline>();
  outline->SetEffectColor(kRed);
  outline->SetEffectDistance({2, -2});
  renderer->Render();
  ExpectProbes(*this, {{20, 20, kGreen32},
                       {39, 39, kGreen32},
                       {16, 16, kRed32},
                       {15, 30, kBlack},
                       {43, 43, kRed32},
                       {44, 30, kBlack}});
}

// ---- turned rectangles
// ---------------------------------------------------------------------------

class TurnedRenderTest : public RenderTest {
 protected:
  // A panel centred on (centreX, centreY) of the surface, turned counter-clockwise about its
  // centre.
  Image* TurnedPanel(float centreX, float centreY, float width, float height, float degrees,
                     Color color) {
    Image* image = Panel("Turned", nullptr, 0, 0, width, height, color);
    auto& rect = static_cast<engine::RectTransform&>(image->transform());
    // With the pivot in the middle, the anchored position places the centre and the turn goes
    // about it.
    rect.SetPivot({0.5f, 0.5f});
    // Canvas y grows upwards while surface rows grow downwards, hence the minus sign.
    rect.SetAnchoredPosition({centreX, -centreY});
    rect.SetLocalRotation(engine::Quaternion::Euler(0, 0, degrees));
    return image;
  }
};

TEST_F(TurnedRenderTest, AnEighthTurnDrawsADiamond) {
  // A 40 x 40 square on its corner reaches 28.3 pixels from its centre along the axes.
  TurnedPanel(100, 60, 40, 40, 45, kRed);
  // A point is inside when its distances from the centre across and down add up to at most 28.3:
  // (100, 34) gives 26, but (83, 43) gives 17 + 17 = 34.
  renderer->Render();
  ExpectProbes(*this, {{100, 60, kRed32},
                       {100, 34, kRed32},
                       {125, 60, kRed32},
                       {75, 60, kRed32},
                       // Corners of the upright square, outside the diamond.
                       {83, 43, kBlack},
                       {117, 77, kBlack},
                       {100, 30, kBlack}});
}

TEST_F(TurnedRenderTest, AQuarterTurnTurnsThePicture) {
  // Quadrants of 2 x 2 pixels: SDL's triangle filler samples a 2 x 2 picture wrongly when turned.
  auto quadrants = std::make_unique<engine::Sprite>(Picture(4, 4, [](int x, int y) {
    const Color32 colors[2][2] = {{kRed32, kGreen32}, {kBlue32, kWhite32}};
    // Halving the coordinates turns each colour into a block of 2 x 2 pixels.
    return colors[y / 2][x / 2];
  }));
  TurnedPanel(100, 60, 40, 40, 90, kWhite)->SetSprite(Ref<engine::Sprite>(quadrants.get()));
  renderer->Render();
  // Red, green over blue, white, turned left: green, white over red, blue.
  ExpectProbes(*this,
               {{90, 50, kGreen32}, {110, 50, kWhite32}, {90, 70, kRed32}, {110, 70, kBlue32}});
}

TEST_F(TurnedRenderTest, ASlicedPictureKeepsItsFrameAlongTheTurnedEdges) {
  // 6 x 6: a 2-pixel blue frame around green; 40 x 20 turned upright to 20 x 40.
  auto framed =
      std::make_unique<engine::Sprite>(Picture(6, 6,
                                               [](int x, int y) {
                                                 bool inside = x >= 2 && x < 4 && y >= 2 && y < 4;
                                                 return inside ? kGreen32 : kBlue32;
                                               }),
                                       engine::Rect{0, 0, 6, 6}, engine::SpriteBorder{2, 2, 2, 2});
  // After the quarter turn it covers 90..110 by 40..80. The frame stays 2 pixels thick on the
  // turned sides, so (100, 41) is blue and (100, 44) green.
  Image* sliced = TurnedPanel(100, 60, 40, 20, 90, kWhite);
  sliced->SetSprite(Ref<engine::Sprite>(framed.get()));
  sliced->SetType(Image::Type::Sliced);
  renderer->Render();
  ExpectProbes(*this, {{100, 60, kGreen32},
                       {100, 44, kGreen32},
                       {100, 41, kBlue32},
                       {93, 60, kGreen32},
                       {90, 60, kBlue32},
                       {100, 81, kBlack},
                       {89, 60, kBlack}});
}

TEST_F(TurnedRenderTest, ARawImageWithoutATextureFillsItsTurnedQuad) {
  Image* panel = TurnedPanel(100, 60, 40, 40, 45, kWhite);
  // Taken before the image is destroyed, since the panel pointer must not be used afterwards.
  GameObject* object = &panel->gameObject();
  // Removes just the image component; the object keeps its turned rectangle for the raw image
  // added next.
  engine::DestroyImmediate(panel);
  auto* raw = object->AddComponent<engine::RawImage>();
  raw->SetColor(kGreen);
  renderer->Render();
  ExpectProbes(*this, {{100, 34, kGreen32}, {83, 43, kBlack}});
}

TEST_F(TurnedRenderTest, AMaskClipsATurnedPicture) {
  // Its right edge at 100 runs through the diamond's centre, so the left half shows and the right
  // half does not.
  GameObject* mask = Box("Mask", nullptr, 0, 0, 100, kHeight);
  mask->AddComponent<engine::RectMask>();
  Image* diamond = TurnedPanel(100, 60, 40, 40, 45, kRed);
  // The mask starts at the surface's corner, so the diamond is still centred on (100, 60) beneath
  // it.
  diamond->transform().SetParent(&mask->transform());
  renderer->Render();
  ExpectProbes(*this, {{99, 60, kRed32}, {100, 60, kBlack}, {110, 60, kBlack}});
}

// ---- animated -----------------------------------------------------------------------------------

TEST_F(RenderTest, AnAnimatedAlphaReachesTheDrawnPixels) {
  GameObject* fading = Box("Fading", nullptr, 0, 0, 40, 40);
  fading->AddComponent<CanvasGroup>();
  Panel("White", fading, 0, 0, 40, 40, kWhite);
  auto* animator = fading->AddComponent<engine::Animator>();
  engine::AnimatorState fade{"fade", 1, false, {}, {}};
  // Alpha runs from 1 at time 0 to 0 at time 1, so the half second stepped below leaves 0.5, and
  // white over black shows 128.
  fade.curves.push_back({fading, engine::AnimatedProperty::Alpha, {{0, 1}, {1, 0}}});
  animator->AddState(std::move(fade));
  animator->Play("fade");
  // The animator moves with the frames, not with the renderer, so this must come before the
  // render.
  StepFrames(1, 0.5);
  renderer->Render();
  EXPECT_TRUE(ColorNear(Pixel(20, 20), {128, 128, 128, 255}));
}

// ---- texts --------------------------------------------------------------------------------------

// Counts of pixels by the colour they show most.
struct Ink {
  int white = 0;
  int red = 0;
  int blue = 0;
  int lit = 0;
  int brightest = 0;
};

Ink InkIn(const PixelData& picture, const PixelRect& region) {
  Ink ink;
  // The region's right and bottom are exclusive, and it must lie inside the picture, because the
  // index below is not checked.
  for (int y = region.y; y < region.bottom(); ++y) {
    for (int x = region.x; x < region.right(); ++x) {
      // Rows follow one another with 4 bytes a pixel, so pixel (x, y) begins at (y * width + x) *
      // 4.
      const std::uint8_t* p = &picture.rgba[(std::size_t(y) * picture.width + x) * 4];
      int r = p[0], g = p[1], b = p[2];
      ink.brightest = std::max({ink.brightest, r, g, b});
      if (r > 0 || g > 0 || b > 0) ++ink.lit;
      // The bounds 200 and 60 leave a wide gap, so a half-covered edge pixel is not mistaken for a
      // full colour.
      if (r > 200 && g > 200 && b > 200) ++ink.white;
      if (r > 200 && g < 60 && b < 60) ++ink.red;
      if (b > 200 && r < 60 && g < 60) ++ink.blue;
    }
  }
  return ink;
}

// Texts 40 pixels high in the CJK font, where every Chinese character is 40 pixels wide.
class TextRenderTest : public RenderTest {
 protected:
  // The label starts at x = 10 and its characters are 40 wide, so the first ends at 50, the second
  // at 90, and nothing should follow.
  static constexpr PixelRect kFirstCharacter{10, 0, 40, 60};
  static constexpr PixelRect kSecondCharacter{50, 0, 40, 60};
  static constexpr PixelRect kRest{90, 0, 110, 120};

  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so no test goes on without its
    // font.
    ASSERT_TRUE(std::filesystem::exists(engine::FreeTypeFont::kDefaultPath))
        << "the CJK font is missing: install fonts-wqy-microhei";
    font = engine::FreeTypeFont::Open();
  }

  // At (10, 10), 180 x 40.
  engine::Text* Label(const char* text, GameObject* parent = nullptr) {
    auto* label = Box("Label", parent, 10, 10, 180, 40)->AddComponent<engine::Text>();
    label->SetFont(font);
    label->SetFontSize(40);
    label->SetText(text);
    return label;
  }

  std::shared_ptr<engine::FreeTypeFont> font;
};

TEST_F(TextRenderTest, CharactersShowInTheirColourTagsIncluded) {
  // The bytes are the UTF-8 form of two Chinese characters, with the tag around the second.
  Label("\xE4\xB8\xAD<color=#ff0000>\xE6\x96\x87</color>");
  renderer->Render();
  PixelData drawn = renderer->Capture();
  Ink first = InkIn(drawn, kFirstCharacter);
  Ink second = InkIn(drawn, kSecondCharacter);
  EXPECT_GT(first.white, 50);
  EXPECT_EQ(first.red, 0);
  EXPECT_GT(second.red, 50);
  EXPECT_EQ(second.white, 0);
  // Tags drawn as text would run on past the second character, so this region has to stay dark.
  EXPECT_EQ(InkIn(drawn, kRest).lit, 0);
}

TEST_F(TextRenderTest, AnOutlineShowsAroundTheCharacters) {
  auto* outline = Label("\xE4\xB8\xAD")->gameObject().AddComponent<engine::Outline>();
  outline->SetEffectColor(kBlue);
  outline->SetEffectDistance({2, -2});
  renderer->Render();
  Ink ink = InkIn(renderer->Capture(), kFirstCharacter);
  // The outline must be seen beside the characters without covering them, so both colours need
  // some pixels.
  EXPECT_GT(ink.blue, 20);
  EXPECT_GT(ink.white, 20);
}

TEST_F(TextRenderTest, ACanvasGroupFadesTheCharacters) {
  Label("\xE4\xB8\xAD")->gameObject().AddComponent<CanvasGroup>()->SetAlpha(0.5f);
  renderer->Render();
  // Coverage varies within a glyph, so the brightest pixel is used: a fully covered one shows 0.5
  // of 255, within 3.
  EXPECT_NEAR(InkIn(renderer->Capture(), kFirstCharacter).brightest, 128, 3);
}

TEST_F(TextRenderTest, MasksClipCharacters) {
  // The mask ends at x = 50, exactly where the second character begins.
  GameObject* masked = Box("Masked", nullptr, 0, 0, 50, kHeight);
  masked->AddComponent<engine::RectMask>();
  Label("\xE4\xB8\xAD\xE6\x96\x87", masked);
  renderer->Render();
  PixelData drawn = renderer->Capture();
  EXPECT_GT(InkIn(drawn, kFirstCharacter).white, 50);
  EXPECT_EQ(InkIn(drawn, kSecondCharacter).lit, 0);
}

TEST_F(TextRenderTest, TextsInAFontWithoutAFileAreNotDrawn) {
  // This font supplies advances of 40 but has no file to take glyph shapes from, so the text is
  // left out instead of failing the render.
  Label("\xE4\xB8\xAD")->SetFont(std::make_shared<engine::FixedAdvanceFont>(40));
  renderer->Render();
  EXPECT_EQ(InkIn(renderer->Capture(), {0, 0, kWidth, kHeight}).lit, 0);
}

TEST_F(TextRenderTest, AFontFileGoneSinceItWasMeasuredIsReportedOnce) {
  TempDir dir;
  std::string copy = dir.Child("font.ttc");
  std::filesystem::copy_file(engine::FreeTypeFont::kDefaultPath, copy);
  // Replaced before Label is called, because Label uses the fixture's font.
  font = engine::FreeTypeFont::Open(copy);
  Label("\xE4\xB8\xAD");
  // The font was opened and the text set while the file was there, so its loss comes to light at
  // the render.
  std::filesystem::remove(copy);
  LogCapture log;
  renderer->Render();
  // The second render meets the same missing file, and the single warning expected below shows
  // that it is not reported again.
  renderer->Render();
  std::vector<std::string> warnings = log.conditions(engine::LogType::Warning);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find(copy), std::string::npos) << warnings[0];
  EXPECT_EQ(InkIn(renderer->Capture(), {0, 0, kWidth, kHeight}).lit, 0);
}

}  // namespace
