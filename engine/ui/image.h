#pragma once

#include "engine/scene/draw_changes.h"
#include "engine/scene/object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/texture.h"

namespace engine {

// Draws a sprite over its rectangle, tinted by its colour; without a sprite, a plain rectangle
// of its colour.
class Image : public Cloneable<Image, Graphic> {
 public:
  // Simple stretches the whole sprite; Sliced keeps the sprite's borders unstretched.
  enum class Type { Simple, Sliced };

  // May be empty or dead: then the rectangle is drawn plain.
  const Ref<Sprite>& sprite() const { return sprite_; }
  void SetSprite(Ref<Sprite> sprite) { AssignDrawn(sprite_, sprite); }
  // Shown instead of the sprite while set (a control's pressed look, for one); may be empty.
  const Ref<Sprite>& overrideSprite() const { return overrideSprite_; }
  void SetOverrideSprite(Ref<Sprite> sprite) { AssignDrawn(overrideSprite_, sprite); }
  // What is drawn: the override sprite if it is alive, else the sprite.
  const Ref<Sprite>& activeSprite() const { return overrideSprite_ ? overrideSprite_ : sprite_; }
  Type type() const { return type_; }
  void SetType(Type type) { AssignDrawn(type_, type); }

 private:
  Ref<Sprite> sprite_;
  Ref<Sprite> overrideSprite_;
  Type type_ = Type::Simple;
};

}  // namespace engine
