/*
 * Draws small scenes and reads pixels back to check the renderer. Each test sets up what it needs
 * through the inherited fixture, then draws either directly with Render or by stepping a loop the
 * renderer is attached to. What is read back is the last drawn frame, so a change to the scene
 * shows only after another draw.
 */
#include "engine/render/ui_renderer.h"

#include <gtest/gtest.h>

#include "engine/platform/exceptions.h"
#include "engine/render/image_compare.h"
#include "engine/render/png_file.h"
#include "render_test_scene.h"
#include "support/temp_dir.h"

namespace {

using engine::Color;
using engine::PixelData;

using UiRendererTest = RenderTest;

TEST_F(UiRendererTest, TheClearColourShowsWhereNothingIsDrawn) {
  renderer->SetClearColor({0, 0, 1, 0.5f});
  renderer->Render();
  // Half of 255 is 127.5, hence the expected alpha of 128.
  EXPECT_TRUE(ColorNear(Pixel(0, 0), {0, 0, 255, 128}));
  // Column kWidth is one past the last, and reading there gives transparent black instead of the
  // clear colour.
  EXPECT_TRUE(ColorNear(Pixel(kWidth, 0), {0, 0, 0, 0}));
}

TEST_F(UiRendererTest, TheSurfaceFollowsTheScreenSize) {
  auto* stretched = Box("Stretched", nullptr, 0, 0, 0, 0);
  auto& rect = static_cast<engine::RectTransform&>(stretched->transform());
  // Anchors at opposite corners with no size delta make the box fill its parent, so it grows and
  // shrinks with the screen.
  rect.SetAnchors({0, 0}, {1, 1});
  rect.SetSizeDelta({0, 0});
  rect.SetAnchoredPosition({0, 0});
  stretched->AddComponent<engine::Image>()->SetColor({1, 0, 0, 1});

  engine::Screen::SetSize(64, 32);
  renderer->Render();
  EXPECT_EQ(renderer->width(), 64);
  EXPECT_EQ(renderer->height(), 32);
  PixelData drawn = renderer->Capture();
  EXPECT_EQ(drawn.width, 64);
  EXPECT_EQ(drawn.height, 32);
  EXPECT_TRUE(ColorNear(Pixel(0, 0), kRed32));
  EXPECT_TRUE(ColorNear(Pixel(63, 31), kRed32));
}

TEST_F(UiRendererTest, AnAttachedRendererDrawsEachFrameUntilDetached) {
  engine::Image* panel = Panel("Panel", nullptr, 0, 0, 20, 20, {1, 0, 0, 1});
  renderer->AttachTo(loop);
  StepFrames(1, 0.02);
  EXPECT_TRUE(ColorNear(Pixel(10, 10), kRed32));

  // The colour changes before the detach: had the next frame still been drawn, the pixel would
  // turn green.
  panel->SetColor({0, 1, 0, 1});
  renderer->Detach();
  StepFrames(1, 0.02);
  EXPECT_TRUE(ColorNear(Pixel(10, 10), kRed32));

  renderer->AttachTo(loop);
  StepFrames(1, 0.02);
  EXPECT_TRUE(ColorNear(Pixel(10, 10), kGreen32));

  // Destruction detaches: the loop runs on without it.
  renderer.reset();
  StepFrames(1, 0.02);
}

TEST_F(UiRendererTest, ASavedPngReadsBackAsDrawn) {
  Panel("Red", nullptr, 10, 10, 50, 30, {1, 0, 0, 1});
  Panel("HalfGreen", nullptr, 40, 20, 50, 30, {0, 1, 0, 0.5f});
  renderer->SetClearColor({0.2f, 0.3f, 0.4f, 1});
  renderer->Render();
  TempDir dir;
  std::string path = dir.Child("frame.png");
  renderer->SavePng(path);

  PixelData read = engine::ReadPng(path);
  // PNG is lossless, so the comparison allows no difference, not even where the half-transparent
  // panel blends over the red one.
  engine::ImageComparison comparison = engine::CompareImages(read, renderer->Capture(), 0);
  EXPECT_TRUE(comparison.Within(0)) << comparison.Describe();
}

TEST_F(UiRendererTest, SavingWhereNoFileCanBeMadeThrows) {
  renderer->Render();
  TempDir dir;
  EXPECT_THROW(renderer->SavePng(dir.Child("missing/folder/frame.png")), engine::IOException);
}

}  // namespace
