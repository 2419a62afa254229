#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "engine/render/ui_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"
#include "engine/ui/texture.h"
#include "support/engine_fixture.h"

// A 200 x 120 screen with a root canvas at scale 1 and a renderer clearing to opaque black.
// Boxes are placed in surface pixels from their parent's top-left corner, y down, so positions
// read like the captured pixels.
class RenderTest : public EngineTest {
 public:
  static constexpr int kWidth = 200;
  static constexpr int kHeight = 120;

  RenderTest() {
    engine::Screen::SetSize(kWidth, kHeight);
    canvasObject = engine::GameObject::CreateWith<engine::RectTransform>("Canvas");
    canvas = canvasObject->AddComponent<engine::Canvas>();
    canvas->SetReferenceResolution({kWidth, kHeight});
    renderer = std::make_unique<engine::UiRenderer>();
  }

  void TearDown() override {
    renderer.reset();
    EngineTest::TearDown();
    engine::Screen::SetSize(engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight);
  }

  // A child of `parent` (the canvas when null) covering x..x+width, y..y+height below its top-left
  // corner.
  engine::GameObject* Box(const std::string& name, engine::GameObject* parent, float x, float y,
                          float width, float height) {
    engine::GameObject* box = engine::GameObject::CreateWith<engine::RectTransform>(
        name, &(parent ? parent : canvasObject)->transform());
    auto& rect = static_cast<engine::RectTransform&>(box->transform());
    rect.SetAnchors({0, 1}, {0, 1});
    rect.SetPivot({0, 1});
    rect.SetSizeDelta({width, height});
    rect.SetAnchoredPosition({x, -y});
    return box;
  }

  // A box filled with one colour.
  engine::Image* Panel(const std::string& name, engine::GameObject* parent, float x, float y,
                       float width, float height, engine::Color color) {
    auto* image = Box(name, parent, x, y, width, height)->AddComponent<engine::Image>();
    image->SetColor(color);
    return image;
  }

  engine::Color32 Pixel(int x, int y) const { return renderer->PixelAt(x, y); }

  engine::GameObject* canvasObject = nullptr;
  engine::Canvas* canvas = nullptr;
  std::unique_ptr<engine::UiRenderer> renderer;
};

// The rectangle of a UI component's object.
inline engine::RectTransform& RectOf(const engine::Component& component) {
  return static_cast<engine::RectTransform&>(component.transform());
}

// An RGBA picture, each pixel from `color(x, y)` with y down from the top row.
inline std::shared_ptr<const engine::PixelData> Picture(
    int width, int height, const std::function<engine::Color32(int x, int y)>& color) {
  auto picture = std::make_shared<engine::PixelData>();
  picture->width = width;
  picture->height = height;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      engine::Color32 c = color(x, y);
      picture->rgba.insert(picture->rgba.end(), {c.r, c.g, c.b, c.a});
    }
  }
  return picture;
}

inline testing::AssertionResult ColorNear(engine::Color32 actual, engine::Color32 expected,
                                          int tolerance = 2) {
  auto near = [&](int a, int b) { return std::abs(a - b) <= tolerance; };
  if (near(actual.r, expected.r) && near(actual.g, expected.g) && near(actual.b, expected.b) &&
      near(actual.a, expected.a)) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure()
         << "got (" << int(actual.r) << ", " << int(actual.g) << ", " << int(actual.b) << ", "
         << int(actual.a) << "), expected (" << int(expected.r) << ", " << int(expected.g) << ", "
         << int(expected.b) << ", " << int(expected.a) << ") within " << tolerance;
}

inline constexpr engine::Color32 kBlack{0, 0, 0, 255};
inline constexpr engine::Color32 kRed32{255, 0, 0, 255};
inline constexpr engine::Color32 kGreen32{0, 255, 0, 255};
inline constexpr engine::Color32 kBlue32{0, 0, 255, 255};
inline constexpr engine::Color32 kWhite32{255, 255, 255, 255};

// A gradient, so a picture drawn from the wrong texels shows.
inline engine::Color32 Gradient(int x, int y) {
  return {static_cast<std::uint8_t>(x * 30), static_cast<std::uint8_t>(y * 30), 90, 255};
}

// A 6 x 6 sliced card, white on its top and left edges, blue inside, with borders of 2.
inline std::unique_ptr<engine::Sprite> FramedCard() {
  return std::make_unique<engine::Sprite>(
      Picture(6, 6, [](int x, int y) { return x == 0 || y == 0 ? kWhite32 : kBlue32; }),
      engine::Rect{0, 0, 6, 6}, engine::SpriteBorder{2, 2, 2, 2});
}
