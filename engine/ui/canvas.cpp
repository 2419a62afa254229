/*
 * Fits root canvases to the screen and lists them in drawing order. Enabling a canvas adds it to a
 * shared list and disabling removes it; RootCanvasesInto filters that list and sorts it by sorting
 * order. FitToScreen turns the scale factor into the scale, size and position of the
 * RectTransform, and runs on enabling, on a change of the scaling settings, and for all roots
 * through FitRootCanvasesToScreen.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/game_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"

namespace engine {
namespace {

// Live canvases in the order they were enabled.
std::vector<Ref<Canvas>>& LiveCanvases() {
  static std::vector<Ref<Canvas>> canvases;
  return canvases;
}

}  // namespace

void Canvas::SetReferenceResolution(Vector2 resolution) {
  referenceResolution_ = resolution;
  if (isActiveAndEnabled()) FitToScreen();
}

void Canvas::SetMatchWidthOrHeight(float match) {
  matchWidthOrHeight_ = std::clamp(match, 0.0f, 1.0f);
  if (isActiveAndEnabled()) FitToScreen();
}

float Canvas::scaleFactor() const {
  // A reference side of zero or less has no usable ratio or logarithm, so the canvas stays
  // unscaled.
  if (referenceResolution_.x <= 0 || referenceResolution_.y <= 0) return 1;
  float logWidth = std::log2(static_cast<float>(Screen::width()) / referenceResolution_.x);
  float logHeight = std::log2(static_cast<float>(Screen::height()) / referenceResolution_.y);
  // Blending logarithms gives the geometric mean: a 1500x1334 screen over a 750x1334 reference has
  // ratios 2 and 1, and a match of 0.5 gives about 1.41, not 1.5.
  return std::exp2(logWidth + (logHeight - logWidth) * matchWidthOrHeight_);
}

bool Canvas::isRootCanvas() const {
  for (Transform* up = transform().parent(); up; up = up->parent()) {
    auto* above = up->gameObject().GetComponent<Canvas>();
    // A disabled canvas above does not count, and the search goes on past it.
    if (above && above->isActiveAndEnabled()) return false;
  }
  return true;
}

std::vector<Canvas*> Canvas::RootCanvases() {
  std::vector<Canvas*> roots;
  RootCanvasesInto(roots);
  return roots;
}

void Canvas::RootCanvasesInto(std::vector<Canvas*>& roots) {
  roots.clear();
  for (const Ref<Canvas>& handle : LiveCanvases()) {
    Canvas* canvas = handle.get();
    if (canvas && canvas->isActiveAndEnabled() && canvas->isRootCanvas()) roots.push_back(canvas);
  }
  // Insertion sort: stable, in place (std::stable_sort takes a buffer), and the list is short.
  for (std::size_t i = 1; i < roots.size(); ++i) {
    Canvas* moving = roots[i];
    std::size_t j = i;
    // The strict comparison keeps canvases of equal order in the order they were enabled.
    for (; j > 0 && roots[j - 1]->sortingOrder_ > moving->sortingOrder_; --j)
      roots[j] = roots[j - 1];
    roots[j] = moving;
  }
}

void Canvas::FitRootCanvasesToScreen() {
  for (Canvas* canvas : RootCanvases()) canvas->FitToScreen();
}

void Canvas::OnEnable() {
  LiveCanvases().emplace_back(this);
  if (isRootCanvas()) FitToScreen();
}

void Canvas::OnDisable() {
  // Handles of destroyed canvases are swept out along the way.
  std::erase_if(LiveCanvases(),
                [this](const Ref<Canvas>& handle) { return !handle || handle.get() == this; });
}

void Canvas::FitToScreen() {
  auto* rectTransform = dynamic_cast<RectTransform*>(&transform());
  if (!rectTransform) return;
  float scale = scaleFactor();
  Vector2 screen(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
  rectTransform->SetLocalScale({scale, scale, 1});
  // Size times scale covers the screen: 1500 pixels at scale 2 give 750 units.
  rectTransform->SetSizeDelta(screen / scale);
  // The position is where the pivot lies, so a pivot of (0.5, 0.5) on a 1500x1334 screen goes to
  // (750, 667). The depth is kept.
  Vector2 pivotOnScreen = Scale(rectTransform->pivot(), screen);
  rectTransform->SetPosition({pivotOnScreen.x, pivotOnScreen.y, rectTransform->position().z});
}

}  // namespace engine
