#pragma once

#include "engine/scene/draw_changes.h"
#include "engine/scene/object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect.h"
#include "engine/ui/texture.h"

namespace engine {

// Draws a region of a texture over its rectangle, tinted by its colour; without a texture, a
// plain rectangle of its colour.
class RawImage : public Cloneable<RawImage, Graphic> {
 public:
  // May be empty or dead.
  const Ref<Texture>& texture() const { return texture_; }
  void SetTexture(Ref<Texture> texture) { AssignDrawn(texture_, texture); }
  // The region drawn, in texture-normalised units from the bottom-left corner.
  const Rect& uvRect() const { return uvRect_; }
  void SetUvRect(Rect uvRect) { AssignDrawn(uvRect_, uvRect); }

 private:
  Ref<Texture> texture_;
  Rect uvRect_{0, 0, 1, 1};
};

}  // namespace engine
