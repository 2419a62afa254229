/*
 * Works out the colour a graphic is drawn with. A fade is not stepped each frame: CrossFadeColor
 * stores its two colours, start time, duration and clock, and tint() derives the present value
 * from them whenever it is read.
 */
#include "engine/ui/graphic.h"

#include "engine/scene/game_object.h"
#include "engine/time/time.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"

namespace engine {

Graphic::Graphic(const Graphic& other)
    : Behaviour(other),
      color_(other.color_),
      raycastTarget_(other.raycastTarget_),
      material_(other.material_) {}

Color Graphic::tint() const {
  if (fadeDuration_ <= 0) return fadeTo_;
  float progress = static_cast<float>((Now() - fadeStart_) / fadeDuration_);
  return Lerp(fadeFrom_, fadeTo_, progress);
}

void Graphic::CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha) {
  // Read before the fade fields change, so a fade begun in the middle of another continues from
  // the tint reached so far.
  Color current = tint();
  if (!useAlpha) target.a = current.a;
  if (!SameForDrawing(target, current)) DrawChanges::Note();
  fadeFrom_ = current;
  fadeTo_ = target;
  fadeUnscaled_ = ignoreTimeScale;
  // Has to follow the assignment of fadeUnscaled_, which selects the clock Now() reads; a start
  // taken from the other clock would give a wrong progress.
  fadeStart_ = Now();
  fadeDuration_ = duration;
}

bool Graphic::tintFading() const {
  if (fadeDuration_ <= 0 || SameForDrawing(fadeFrom_, fadeTo_)) return false;
  return Now() - fadeStart_ < fadeDuration_;
}

Color Graphic::drawnColor() const {
  Color drawn = color_ * tint();
  drawn.a *= CanvasGroup::GroupAlpha(gameObject());
  return drawn;
}

RectTransform* Graphic::rectTransform() const {
  return dynamic_cast<RectTransform*>(&transform());
}

double Graphic::Now() const {
  return fadeUnscaled_ ? Time::unscaledTimeAsDouble() : Time::timeAsDouble();
}

}  // namespace engine
