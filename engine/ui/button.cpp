/*
 * Brings primary clicks and submits together in Press, which invokes the click event only while
 * the button is active and interactable. A submit then also shows the pressed state, and a routine
 * returns it to the current state after the fade time. Listeners run inside Press, so the code
 * around it allows for them changing or destroying the button.
 */
#include "engine/ui/button.h"

#include "engine/scene/game_object.h"

namespace engine {

Button::Button(const Button& other)
    : Cloneable<Button, Selectable>(other),
      PointerClickHandler(other),
      SubmitHandler(other),
      onClick_(other.onClick_->CloneAuthored()) {}

void Button::SetOnClick(std::shared_ptr<ClickEvent> event) {
  onClick_ = event ? std::move(event) : std::make_shared<ClickEvent>();
}

void Button::Press() {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  // A local owner keeps the event alive if a listener calls SetOnClick or destroys the button
  // during Invoke.
  std::shared_ptr<ClickEvent> event = onClick_;
  event->Invoke();
}

void Button::OnPointerClick(PointerEventData& eventData) {
  if (eventData.button == PointerButton::Primary) Press();
}

void Button::OnSubmit(SubmitEventData&) {
  // Lets the code after Press notice that a listener destroyed this button.
  Ref<Button> self(this);
  Press();
  if (!self || !isActiveAndEnabled() || !IsInteractable()) return;
  DoStateTransition(SelectionState::Pressed, false);
  StartRoutine(ShowSubmitted());
}

void Button::RemapReferences(const CloneMap& map) {
  Selectable::RemapReferences(map);
  onClick_->RemapReferences(map);
}

Routine Button::ShowSubmitted() {
  co_await WaitForSecondsRealtime{colors().fadeDuration};
  DoStateTransition(currentSelectionState(), false);
}

}  // namespace engine
