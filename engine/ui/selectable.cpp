/*
 * Derives a control's state from its pointer flags, its own flag and the enclosing canvas groups,
 * and shows it as a tint or a sprite on the target graphic. Pointer events and interactability
 * changes go through EvaluateAndTransition, which acts only when the state differs from
 * shownState_. Enabling and new colours or sprites call DoStateTransition directly, because the
 * look must be applied even when the state is the same.
 */
#include "engine/ui/selectable.h"

#include "engine/scene/clone_map.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"

namespace engine {

Selectable::Selectable(const Selectable& other)
    : Cloneable<Selectable, Behaviour>(other),
      PointerEnterHandler(other),
      PointerExitHandler(other),
      PointerDownHandler(other),
      PointerUpHandler(other),
      interactable_(other.interactable_),
      transition_(other.transition_),
      colors_(other.colors_),
      spriteState_(other.spriteState_),
      targetGraphic_(other.targetGraphic_) {}

void Selectable::SetInteractable(bool interactable) {
  if (interactable_ == interactable) return;
  interactable_ = interactable;
  // While inactive nothing is shown; OnEnable applies the state later.
  if (isActiveAndEnabled()) EvaluateAndTransition();
}

bool Selectable::IsInteractable() const {
  return interactable_ && CanvasGroup::GroupsAllowInteraction(gameObject());
}

void Selectable::SetColors(const ColorBlock& colors) {
  colors_ = colors;
  // The state has not changed but its colour may have, so the check in EvaluateAndTransition would
  // wrongly skip this.
  if (isActiveAndEnabled()) DoStateTransition(currentSelectionState(), false);
}

void Selectable::SetSpriteState(const SpriteState& sprites) {
  spriteState_ = sprites;
  if (isActiveAndEnabled()) DoStateTransition(currentSelectionState(), true);
}

Graphic* Selectable::targetGraphic() const {
  // Only an unassigned target falls back to the object's own graphic.
  if (targetGraphic_ != Ref<Graphic>()) return targetGraphic_.get();
  return gameObject().GetComponent<Graphic>();
}

SelectionState Selectable::currentSelectionState() const {
  if (!IsInteractable()) return SelectionState::Disabled;
  // The order sets the precedence. Leaving the control does not clear isPointerDown_, so it stays
  // pressed until the button is released, even with the pointer elsewhere.
  if (isPointerDown_) return SelectionState::Pressed;
  if (isPointerInside_) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

void Selectable::OnPointerEnter(PointerEventData&) {
  isPointerInside_ = true;
  EvaluateAndTransition();
}

void Selectable::OnPointerExit(PointerEventData&) {
  isPointerInside_ = false;
  EvaluateAndTransition();
}

void Selectable::OnPointerDown(PointerEventData& eventData) {
  if (eventData.button != PointerButton::Primary) return;
  isPointerDown_ = true;
  EvaluateAndTransition();
}

void Selectable::OnPointerUp(PointerEventData& eventData) {
  if (eventData.button != PointerButton::Primary) return;
  isPointerDown_ = false;
  EvaluateAndTransition();
}

void Selectable::OnCanvasGroupChanged() {
  if (isActiveAndEnabled()) EvaluateAndTransition();
}

void Selectable::RemapReferences(const CloneMap& map) {
  targetGraphic_ = map.Remap(targetGraphic_);
}

void Selectable::OnEnable() {
  // Applied at once, so a control does not appear in an old look and then fade.
  DoStateTransition(currentSelectionState(), true);
}

void Selectable::OnDisable() {
  // Forgets the pointer, so a press or hover from before does not show when the control is enabled
  // again.
  isPointerInside_ = false;
  isPointerDown_ = false;
  shownState_ = SelectionState::Normal;
  if (transition_ == Transition::ColorTint) {
    // Returns to plain white, which leaves the graphic untinted, rather than to normalColor.
    if (Graphic* graphic = targetGraphic()) graphic->CrossFadeColor(Color::white(), 0, true, true);
  }
  if (transition_ == Transition::SpriteSwap) SwapSprite(SelectionState::Normal);
}

void Selectable::SwapSprite(SelectionState state) {
  // Null for a missing target as well as for a graphic that is not an image.
  auto* image = dynamic_cast<Image*>(targetGraphic());
  if (!image) return;
  switch (state) {
    case SelectionState::Normal:
      // Clearing the override brings back the image's own sprite.
      image->SetOverrideSprite(nullptr);
      break;
    case SelectionState::Highlighted:
      image->SetOverrideSprite(spriteState_.highlightedSprite);
      break;
    case SelectionState::Pressed:
      image->SetOverrideSprite(spriteState_.pressedSprite);
      break;
    case SelectionState::Disabled:
      image->SetOverrideSprite(spriteState_.disabledSprite);
      break;
  }
}

void Selectable::DoStateTransition(SelectionState state, bool instant) {
  // Recorded before the early returns, so later comparisons hold even with no transition or no
  // target.
  shownState_ = state;
  if (transition_ == Transition::SpriteSwap) SwapSprite(state);
  if (transition_ != Transition::ColorTint) return;
  Graphic* graphic = targetGraphic();
  if (!graphic) return;
  Color tint;
  switch (state) {
    case SelectionState::Normal:
      tint = colors_.normalColor;
      break;
    case SelectionState::Highlighted:
      tint = colors_.highlightedColor;
      break;
    case SelectionState::Pressed:
      tint = colors_.pressedColor;
      break;
    case SelectionState::Disabled:
      tint = colors_.disabledColor;
      break;
  }
  // The multiplier scales alpha too: with 2, the default disabled alpha of 0.5 becomes 1.
  tint = tint * Color(colors_.colorMultiplier, colors_.colorMultiplier, colors_.colorMultiplier,
                      colors_.colorMultiplier);
  graphic->CrossFadeColor(tint, instant ? 0 : colors_.fadeDuration, true, true);
}

void Selectable::EvaluateAndTransition() {
  SelectionState state = currentSelectionState();
  // Skipping an unchanged state avoids restarting a fade, for example when the pointer enters a
  // control that is disabled.
  if (state != shownState_) DoStateTransition(state, false);
}

}  // namespace engine
