#pragma once

#include "engine/scene/behaviour.h"
#include "engine/scene/draw_changes.h"
#include "engine/scene/math.h"
#include "engine/scene/object.h"

namespace engine {

class Material;
class RectTransform;

// Something drawn in its object's RectTransform: a colour, a material (absent: the default
// one), and whether the pointer can hit it. Drawn with its colour times its tint times the alpha
// of the enclosing canvas groups. The tint belongs to the selectable controls' transitions: it
// fades over time towards a target and starts white.
class Graphic : public Behaviour {
 public:
  const Color& color() const { return color_; }
  void SetColor(Color color) { AssignDrawn(color_, color); }
  bool raycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool target) { raycastTarget_ = target; }
  // May be empty or dead; either way the default material is used.
  const Ref<Material>& material() const { return material_; }
  void SetMaterial(Ref<Material> material) { AssignDrawn(material_, material); }

  // The tint as of the start of this frame.
  Color tint() const;
  // Fades the tint from its current value to `target` over `duration` seconds of unscaled time
  // (or of scaled time, without ignoreTimeScale); 0 changes it at once. Without useAlpha the
  // tint keeps its alpha.
  void CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha);
  // True while a cross-fade moves the tint, so it looks different from frame to frame.
  bool tintFading() const;

  // color × tint, with the enclosing canvas groups' alpha applied.
  Color drawnColor() const;
  // nullptr when the object's transform is a plain Transform.
  RectTransform* rectTransform() const;

 protected:
  Graphic() = default;
  // The copy's tint starts white.
  Graphic(const Graphic& other);

 private:
  double Now() const;

  Color color_ = Color::white();
  bool raycastTarget_ = true;
  Ref<Material> material_;

  Color fadeFrom_ = Color::white();
  Color fadeTo_ = Color::white();
  double fadeStart_ = 0;
  float fadeDuration_ = 0;
  bool fadeUnscaled_ = true;
};

}  // namespace engine
