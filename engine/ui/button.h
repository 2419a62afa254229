#pragma once

#include <memory>

#include "engine/time/routine.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/persistent_event.h"
#include "engine/ui/selectable.h"

namespace engine {

using ClickEvent = PersistentEvent<>;

// A selectable control that raises onClick when clicked with the primary button or submitted,
// while it is active and can be used.
class Button : public Cloneable<Button, Selectable>,
               public PointerClickHandler,
               public SubmitHandler {
 public:
  Button() = default;
  // The copy gets an event of its own with the authored listeners.
  Button(const Button& other);

  // Never null. Shared with every control it was given to.
  const std::shared_ptr<ClickEvent>& onClick() const { return onClick_; }
  // Null counts as a new empty event.
  void SetOnClick(std::shared_ptr<ClickEvent> event);

  // Raises onClick if active and interactable.
  void Press();

  void OnPointerClick(PointerEventData& eventData) override;
  // Presses, then shows the pressed state for the fade duration.
  void OnSubmit(SubmitEventData& eventData) override;
  void RemapReferences(const CloneMap& map) override;

 private:
  Routine ShowSubmitted();

  std::shared_ptr<ClickEvent> onClick_ = std::make_shared<ClickEvent>();
};

}  // namespace engine
