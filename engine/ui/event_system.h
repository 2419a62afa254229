#pragma once

#include <array>
#include <optional>
#include <vector>

#include "engine/platform/pointer.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/math.h"
#include "engine/scene/object.h"
#include "engine/ui/event_data.h"

namespace engine {

class GameObject;

// Routes pointer input to the UI: once a frame it takes the queued pointer events (see Pointer)
// and, for each, raycasts the top-most target (see RaycastTopmost) and sends the handlers on it
// or on its nearest ancestor enter and exit, down, up and click (down and up on the same click
// handler), potential drag, begin drag, drag and end drag. The Return key submits to the
// selected object, the submit handler the last primary press went down on. A press on a control
// of the immediate-mode GUI (see Gui::TakesPressAt) is left to the GUI.
//
// It is the one switch of UI input: only while it is enabled and active is anything delivered;
// what was queued meanwhile is dropped when it comes back, and presses in progress when it went
// away are forgotten. When several are live, the one enabled last works.
class EventSystem : public Cloneable<EventSystem, Behaviour> {
 public:
  EventSystem() = default;
  // Authored state only.
  EventSystem(const EventSystem& other)
      : Cloneable<EventSystem, Behaviour>(other), dragThreshold_(other.dragThreshold_) {}

  // The live event system that routes input; nullptr when none.
  static EventSystem* current();

  // How far, in pixels, a press must move before it becomes a drag.
  float dragThreshold() const { return dragThreshold_; }
  void SetDragThreshold(float pixels) { dragThreshold_ = pixels; }

  // May be absent.
  GameObject* selectedObject() const { return selected_.get(); }
  void SetSelectedObject(GameObject* object) { selected_ = object; }
  // Sends a submit to the selected object.
  void Submit();
  // The object the pointer is over; absent when none (or no mouse hovers).
  GameObject* hoveredObject() const { return entered_.get(); }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  struct ButtonState {
    explicit ButtonState(PointerButton button) { data.button = button; }

    PointerEventData data;
    bool down = false;
  };

  // False once a handler switched this event system off or destroyed it.
  bool Routing(const Ref<EventSystem>& self) const;
  void Process(const PointerEvent& event);
  void Press(ButtonState& state, Vector2 position, const Ref<GameObject>& hit);
  void Release(ButtonState& state, Vector2 position, const Ref<GameObject>& hit);
  void Drag(ButtonState& state, Vector2 position, const Ref<GameObject>& hit);
  // Sends exit to the objects the pointer left and enter to the ones it entered, from the
  // innermost out, stopping at their common ancestor.
  void MoveHover(GameObject* newEntered);
  PointerEventData& HoverData() { return buttons_[0].data; }
  ButtonState& StateOf(PointerButton button);
  void Forget();

  float dragThreshold_ = 10;
  std::array<ButtonState, 2> buttons_{ButtonState(PointerButton::Primary),
                                      ButtonState(PointerButton::Secondary)};
  Ref<GameObject> entered_;
  // The objects that received enter and no exit yet, innermost first.
  std::vector<Ref<GameObject>> hovered_;
  Ref<GameObject> selected_;
  // Where the pointer is over the screen (a mouse always, a touch while down), checked again
  // every frame since the UI may move under it.
  std::optional<Vector2> hoverPosition_;
  // Reused each frame.
  std::vector<PointerEvent> batch_;
};

}  // namespace engine
