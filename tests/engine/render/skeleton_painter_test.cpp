#include "engine/render/skeleton_painter.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/resources/material.h"
#include "engine/resources/shader.h"
#include "engine/ui/canvas_group.h"
#include "engine/widgets/skeleton_view.h"
#include "render_test_scene.h"
#include "support/book_skeleton.h"
#include "support/reference_image.h"

namespace {

using engine::Color32;
using engine::SkeletonView;

constexpr Color32 kBody{40, 90, 220, 255};
constexpr Color32 kLidClosed{220, 40, 40, 255};
constexpr Color32 kLidOpen{40, 200, 60, 255};

// The book at half size with its root at (100, 70): the body covers 70..130 x 47..92, the lid
// is hinged at (70, 47).
class SkeletonPainterTest : public RenderTest {
 protected:
  SkeletonPainterTest() : book(ReadSkeleton(kBookSkeleton)) {
    engine::GameObject* object = Box("Book", nullptr, 0, 0, 60, 45);
    auto& rect = static_cast<engine::RectTransform&>(object->transform());
    rect.SetPivot({0.5f, 0.5f});
    rect.SetAnchoredPosition({100, -70});
    rect.SetLocalScale({0.5f, 0.5f, 1});
    view = object->AddComponent<SkeletonView>();
    view->SetSkeleton(book.get());
  }

  // Plays the animation on track 0 for `seconds`, then draws.
  void RenderAt(const char* animation, double seconds) {
    view->SetAnimation(0, animation, false);
    StepFrames(1, seconds);
    renderer->Render();
  }

  BookSprites sprites;
  std::unique_ptr<engine::Skeleton> book;
  SkeletonView* view = nullptr;
};

TEST_F(SkeletonPainterTest, DrawsTheSetupPoseWhileNothingPlays) {
  renderer->Render();
  EXPECT_TRUE(ColorNear(Pixel(100, 70), kBody));
  EXPECT_TRUE(ColorNear(Pixel(100, 42), kLidClosed));
  EXPECT_TRUE(ColorNear(Pixel(100, 36), kBlack));
}

TEST_F(SkeletonPainterTest, DrawsTheLidBetweenKeys) {
  RenderAt("1", 0.25);
  EXPECT_TRUE(ColorNear(Pixel(100, 70), kBody));
  ExpectMatchesReference(*renderer, "skeleton_book_between_keys.png");
}

TEST_F(SkeletonPainterTest, DrawsTheOpenLidAtItsLastKey) {
  RenderAt("1", 1);
  // 30 degrees up: the middle of the lid moves from (100, 42) to about (93, 28), showing its
  // open picture.
  EXPECT_TRUE(ColorNear(Pixel(93, 28), kLidOpen));
  EXPECT_TRUE(ColorNear(Pixel(125, 42), kBlack));
  ExpectMatchesReference(*renderer, "skeleton_book_at_key.png");
}

TEST_F(SkeletonPainterTest, AHiddenSlotIsNotDrawn) {
  RenderAt("2", 0.25);
  EXPECT_TRUE(ColorNear(Pixel(100, 70), kBlack));
  EXPECT_TRUE(ColorNear(Pixel(100, 39), kLidClosed));
}

TEST_F(SkeletonPainterTest, TheViewsColourAndCanvasGroupTintTheDrawing) {
  view->SetColor({1, 1, 1, 0.5f});
  view->gameObject().AddComponent<engine::CanvasGroup>()->SetAlpha(0.5f);
  renderer->Render();
  EXPECT_TRUE(ColorNear(Pixel(100, 70), {10, 23, 55, 255}, 3));
}

TEST_F(SkeletonPainterTest, TheSilhouetteMaterialDrawsItInOneColour) {
  engine::Shader shader;
  shader.shaderName = "UI/SingleColor";
  engine::Material material;
  material.shader = engine::Ref<engine::Shader>(&shader);
  material.color = {1, 1, 1, 1};
  view->SetMaterial(engine::Ref<engine::Material>(&material));
  renderer->Render();
  EXPECT_TRUE(ColorNear(Pixel(100, 70), kWhite32));
  EXPECT_TRUE(ColorNear(Pixel(100, 42), kWhite32));
}

TEST_F(SkeletonPainterTest, WithoutASkeletonNothingIsDrawn) {
  view->SetSkeleton(nullptr);
  renderer->Render();
  EXPECT_TRUE(ColorNear(Pixel(100, 70), kBlack));
}

}  // namespace
