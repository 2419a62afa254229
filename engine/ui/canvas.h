#pragma once

#include <vector>

#include "engine/scene/behaviour.h"
#include "engine/scene/draw_changes.h"
#include "engine/scene/math.h"

namespace engine {

class RectTransform;

// The root of a UI tree drawn over the screen. A root canvas (one with no canvas above it) keeps
// its RectTransform fitted to the screen, scaled so that its reference resolution fills the
// screen: the scale is the width ratio, the height ratio, or their geometric blend, as
// matchWidthOrHeight goes from 0 to 1. World space of a root canvas is screen pixels. Canvases
// below another one are drawn as part of it and only mark a subtree.
class Canvas : public Cloneable<Canvas, Behaviour> {
 public:
  static constexpr Vector2 kDefaultReferenceResolution{750, 1334};

  const Vector2& referenceResolution() const { return referenceResolution_; }
  void SetReferenceResolution(Vector2 resolution);
  float matchWidthOrHeight() const { return matchWidthOrHeight_; }
  // Clamped to [0, 1].
  void SetMatchWidthOrHeight(float match);
  // Root canvases with a higher order are drawn over the others.
  int sortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order) { AssignDrawn(sortingOrder_, order); }

  // UI units to screen pixels, for the current screen size.
  float scaleFactor() const;
  bool isRootCanvas() const;

  // The live root canvases, back to front: by sorting order, then in the order they were
  // enabled. The pointers are valid until the scene next changes.
  static std::vector<Canvas*> RootCanvases();
  // The same into `roots`, reusing its storage (for a caller that asks every frame).
  static void RootCanvasesInto(std::vector<Canvas*>& roots);
  static void FitRootCanvasesToScreen();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void FitToScreen();

  Vector2 referenceResolution_ = kDefaultReferenceResolution;
  float matchWidthOrHeight_ = 0;
  int sortingOrder_ = 0;
};

}  // namespace engine
