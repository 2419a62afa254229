#pragma once

#include "engine/scene/behaviour.h"
#include "engine/scene/draw_changes.h"
#include "engine/scene/math.h"

namespace engine {

// Draws the graphic of its object a second time around itself, in the effect colour, offset by
// the effect distance in each diagonal direction, underneath the graphic.
class Outline : public Cloneable<Outline, Behaviour> {
 public:
  const Color& effectColor() const { return effectColor_; }
  void SetEffectColor(Color color) { AssignDrawn(effectColor_, color); }
  const Vector2& effectDistance() const { return effectDistance_; }
  void SetEffectDistance(Vector2 distance) { AssignDrawn(effectDistance_, distance); }
  // The outline's alpha is multiplied by the graphic's drawn alpha.
  bool useGraphicAlpha() const { return useGraphicAlpha_; }
  void SetUseGraphicAlpha(bool use) { AssignDrawn(useGraphicAlpha_, use); }

 private:
  Color effectColor_{0, 0, 0, 0.5f};
  Vector2 effectDistance_{1, -1};
  bool useGraphicAlpha_ = true;
};

}  // namespace engine
