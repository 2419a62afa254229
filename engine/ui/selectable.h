#pragma once

#include "engine/scene/behaviour.h"
#include "engine/scene/math.h"
#include "engine/scene/object.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/texture.h"

namespace engine {

class CloneMap;
class Graphic;

enum class SelectionState { Normal, Highlighted, Pressed, Disabled };

// The tint of each state, times the multiplier, and how long a change of state fades.
struct ColorBlock {
  Color normalColor = Color::white();
  Color highlightedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
  Color pressedColor{0.7843137f, 0.7843137f, 0.7843137f, 1};
  Color disabledColor{0.7843137f, 0.7843137f, 0.7843137f, 0.5f};
  float colorMultiplier = 1;
  // Seconds of unscaled time.
  float fadeDuration = 0.1f;
};

// The sprites a control's image shows in each state; an empty one shows the image's own sprite.
struct SpriteState {
  Ref<Sprite> highlightedSprite;
  Ref<Sprite> pressedSprite;
  Ref<Sprite> disabledSprite;
};

// A control the pointer can use. Its state: disabled when it cannot be used (its own flag or an
// enclosing canvas group), else pressed while the primary button is down on it, else
// highlighted while the pointer is over it, else normal. With the colour-tint transition, each
// change of state fades the target graphic's tint to the state's colour; with the sprite swap, the
// target image shows the state's sprite.
class Selectable : public Cloneable<Selectable, Behaviour>,
                   public PointerEnterHandler,
                   public PointerExitHandler,
                   public PointerDownHandler,
                   public PointerUpHandler {
 public:
  enum class Transition { None, ColorTint, SpriteSwap };

  Selectable() = default;
  // Authored state only: the copy starts with the pointer away.
  Selectable(const Selectable& other);

  bool interactable() const { return interactable_; }
  void SetInteractable(bool interactable);
  // Its own flag and every enclosing canvas group allow it.
  bool IsInteractable() const;
  Transition transition() const { return transition_; }
  void SetTransition(Transition transition) { transition_ = transition; }
  const ColorBlock& colors() const { return colors_; }
  void SetColors(const ColorBlock& colors);
  const SpriteState& spriteState() const { return spriteState_; }
  void SetSpriteState(const SpriteState& sprites);
  // The graphic set as target, else the first graphic of its object; nullptr when neither.
  Graphic* targetGraphic() const;
  void SetTargetGraphic(Ref<Graphic> graphic) { targetGraphic_ = graphic; }

  SelectionState currentSelectionState() const;
  bool isPointerInside() const { return isPointerInside_; }
  bool isPointerDown() const { return isPointerDown_; }

  void OnPointerEnter(PointerEventData& eventData) override;
  void OnPointerExit(PointerEventData& eventData) override;
  // Only the primary button presses the control.
  void OnPointerDown(PointerEventData& eventData) override;
  void OnPointerUp(PointerEventData& eventData) override;

  // Called by an enclosing canvas group whose settings changed.
  void OnCanvasGroupChanged();
  void RemapReferences(const CloneMap& map) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

  // Shows `state`: with the colour tint, fades the target graphic's tint to the state's colour
  // over the fade duration, or sets it at once with `instant`; with the sprite swap, sets the
  // target image's override sprite at once.
  virtual void DoStateTransition(SelectionState state, bool instant);
  // Shows the current state, if it is not already shown.
  void EvaluateAndTransition();

 private:
  // The sprite swap's override for `state` on the target image, if the target is an image.
  void SwapSprite(SelectionState state);

  bool interactable_ = true;
  Transition transition_ = Transition::ColorTint;
  ColorBlock colors_;
  SpriteState spriteState_;
  Ref<Graphic> targetGraphic_;
  bool isPointerInside_ = false;
  bool isPointerDown_ = false;
  SelectionState shownState_ = SelectionState::Normal;
};

}  // namespace engine
