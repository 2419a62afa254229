/*
 * Routes queued pointer events and the submit keys to handlers in the scene. Update, on the
 * current system only, takes the queue and gives each event to Process, which finds the graphic
 * under the pointer and passes on to Press, Drag, Release and MoveHover. Each button has a state
 * that carries its press, drag and click data from down to up. Handlers may disable or destroy
 * this system, so the code checks Routing after calling them, before it goes on using its members.
 */
#include "engine/ui/event_system.h"

// Sections: lifecycle · events · hover.

#include <algorithm>

#include "engine/gui/gui.h"
#include "engine/platform/input.h"
#include "engine/scene/game_object.h"
#include "engine/ui/event_dispatch.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/graphic.h"
#include "engine/ui/raycast.h"

namespace engine {
namespace {

// Live event systems in the order they were enabled.
std::vector<Ref<EventSystem>>& LiveSystems() {
  static std::vector<Ref<EventSystem>> systems;
  return systems;
}

Ref<GameObject> HitAt(Vector2 position) {
  Graphic* graphic = RaycastTopmost(position);
  return graphic ? Ref<GameObject>(&graphic->gameObject()) : Ref<GameObject>();
}

bool IsSelfOrAncestorOf(const GameObject& ancestor, const GameObject* object) {
  // A null object has no ancestors, so the answer is false and MoveHover(nullptr) makes every
  // hovered object leave.
  for (const Transform* at = object ? &object->transform() : nullptr; at; at = at->parent()) {
    if (&at->gameObject() == &ancestor) return true;
  }
  return false;
}

bool Contains(const std::vector<Ref<GameObject>>& list, const Ref<GameObject>& object) {
  return std::find(list.begin(), list.end(), object) != list.end();
}

}  // namespace

// ---- lifecycle ----------------------------------------------------------------------------------

EventSystem* EventSystem::current() {
  std::vector<Ref<EventSystem>>& systems = LiveSystems();
  // The system enabled last wins; when it is disabled, the one enabled before it takes over again.
  for (auto it = systems.rbegin(); it != systems.rend(); ++it) {
    EventSystem* system = it->get();
    if (system && system->isActiveAndEnabled()) return system;
  }
  return nullptr;
}

void EventSystem::OnEnable() {
  LiveSystems().emplace_back(this);
  // Events queued before this system was enabled are not routed by it.
  Pointer::DiscardQueued();
}

void EventSystem::OnDisable() {
  std::erase_if(LiveSystems(),
                [this](const Ref<EventSystem>& handle) { return !handle || handle.get() == this; });
  Forget();
}

void EventSystem::Forget() {
  // Each state starts afresh for the same button. Handlers get no up or end of drag for a press
  // cut short this way.
  for (ButtonState& state : buttons_) state = ButtonState(state.data.button);
}

void EventSystem::Update() {
  // Only one system may drain the shared pointer queue, or events would be split among several.
  if (current() != this) return;
  Ref<EventSystem> self(this);
  Pointer::TakeQueued(batch_);
  for (std::size_t i = 0; i < batch_.size(); ++i) {
    // Copied because batch_ goes away with the system if a handler destroys it.
    PointerEvent event = batch_[i];
    Process(event);
    if (!Routing(self)) return;
  }
  // Hit-tests again without any event, so enter and exit also follow objects that move or vanish
  // under a resting pointer.
  if (hoverPosition_) {
    MoveHover(HitAt(*hoverPosition_).get());
    if (!Routing(self)) return;
  }
  if (Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::KeypadEnter)) Submit();
}

bool EventSystem::Routing(const Ref<EventSystem>& self) const {
  // The handle is tested first, so the state of a destroyed system is not read.
  return self && isActiveAndEnabled();
}

void EventSystem::Submit() {
  GameObject* target = selected_.get();
  if (!target) return;
  SubmitEventData data{selected_};
  ExecuteEvent<SubmitHandler>(*target, [&](SubmitHandler& handler) { handler.OnSubmit(data); });
}

// ---- events -------------------------------------------------------------------------------------

EventSystem::ButtonState& EventSystem::StateOf(PointerButton button) {
  // Every button other than the primary one shares the second state.
  return buttons_[button == PointerButton::Primary ? 0 : 1];
}

void EventSystem::Process(const PointerEvent& event) {
  Ref<EventSystem> self(this);
  Vector2 position(event.x, event.y);
  Ref<GameObject> hit = HitAt(position);
  for (ButtonState& state : buttons_) {
    state.data.device = event.device;
    // A held button keeps its old position because Drag works out the delta from it: 100 to 112
    // gives 12.
    if (state.down) continue;
    state.data.position = position;
    state.data.hitObject = hit;
  }
  // A lifted finger points at nothing, so hovering ends with it. A mouse keeps its position.
  bool touchEnds = event.device == PointerDevice::Touch && event.kind == PointerEvent::Kind::Up;
  hoverPosition_ = touchEnds ? std::nullopt : std::optional<Vector2>(position);

  ButtonState& state = StateOf(event.button);
  if (event.kind == PointerEvent::Kind::Down && !state.down) {
    // A press taken by Gui leaves the button state up, so its later release falls through to the
    // plain move below.
    if (Gui::TakesPressAt(position)) return;
    MoveHover(hit.get());
    if (Routing(self)) Press(state, position, hit);
    return;
  }
  if (event.kind == PointerEvent::Kind::Up && state.down) {
    // The last stretch of movement is delivered before the up, and may start a drag that rules out
    // the click.
    Drag(state, position, hit);
    if (Routing(self)) Release(state, position, hit);
    if (Routing(self)) MoveHover(touchEnds ? nullptr : hit.get());
    return;
  }
  // Plain moves come here, as do a repeated down and an up with no press held.
  MoveHover(hit.get());
  for (ButtonState& held : buttons_) {
    if (!Routing(self)) return;
    if (held.down) Drag(held, position, hit);
  }
}

void EventSystem::Press(ButtonState& state, Vector2 position, const Ref<GameObject>& hit) {
  Ref<EventSystem> self(this);
  PointerEventData& data = state.data;
  state.down = true;
  data.position = position;
  data.delta = Vector2::zero();
  data.pressPosition = position;
  data.hitObject = hit;
  data.eligibleForClick = true;
  data.dragging = false;
  data.useDragThreshold = true;
  if (data.button == PointerButton::Primary) {
    // Set even when nothing is found, so a primary press away from any submit handler clears the
    // selection.
    selected_ = FindEventHandler<SubmitHandler>(hit.get());
  }
  GameObject* pressed = ExecuteEventUpwards<PointerDownHandler>(
      hit.get(), [&](PointerDownHandler& handler) { handler.OnPointerDown(data); });
  if (!Routing(self)) return;
  // With no down handler, the click handler stands in, so that Release has an object to compare
  // with.
  if (!pressed) pressed = FindEventHandler<PointerClickHandler>(hit.get());
  data.pressedObject = pressed;
  data.rawPressedObject = hit;
  // Looked up apart from the pressed object: a press on a button can have an ancestor of the
  // button as its drag handler.
  data.draggedObject = FindEventHandler<DragHandler>(hit.get());
  if (GameObject* dragged = data.draggedObject.get()) {
    ExecuteEvent<InitializePotentialDragHandler>(
        *dragged, [&](auto& handler) { handler.OnInitializePotentialDrag(data); });
  }
}

void EventSystem::Release(ButtonState& state, Vector2 position, const Ref<GameObject>& hit) {
  Ref<EventSystem> self(this);
  PointerEventData& data = state.data;
  state.down = false;
  data.position = position;
  data.hitObject = hit;
  if (GameObject* pressed = data.pressedObject.get()) {
    ExecuteEvent<PointerUpHandler>(*pressed, [&](auto& handler) { handler.OnPointerUp(data); });
    if (!Routing(self)) return;
  }
  // Read again, as an up handler may have destroyed the object.
  GameObject* pressed = data.pressedObject.get();
  // The nearest click handler under the release must be the very object that took the press. If a
  // child handled the down, a click handler on its parent gets no click.
  if (pressed && data.eligibleForClick &&
      pressed == FindEventHandler<PointerClickHandler>(hit.get())) {
    ExecuteEvent<PointerClickHandler>(*pressed,
                                      [&](auto& handler) { handler.OnPointerClick(data); });
    if (!Routing(self)) return;
  }
  GameObject* dragged = data.draggedObject.get();
  if (dragged && data.dragging) {
    ExecuteEvent<EndDragHandler>(*dragged, [&](auto& handler) { handler.OnEndDrag(data); });
    if (!Routing(self)) return;
  }
  data.eligibleForClick = false;
  data.pressedObject.Reset();
  data.rawPressedObject.Reset();
  data.draggedObject.Reset();
  data.dragging = false;
}

void EventSystem::Drag(ButtonState& state, Vector2 position, const Ref<GameObject>& hit) {
  Ref<EventSystem> self(this);
  PointerEventData& data = state.data;
  data.delta = position - data.position;
  data.position = position;
  data.hitObject = hit;
  GameObject* dragged = data.draggedObject.get();
  // Without movement there is no drag event, which is the usual case when Release follows at the
  // same spot.
  if (!dragged || data.delta == Vector2::zero()) return;
  if (!data.dragging) {
    float moved = (position - data.pressPosition).magnitude();
    // Measured from the press, not from the last event: with a threshold of 10, straight moves of
    // 4 add up to 4, 8 and 12, and the third begins the drag.
    if (data.useDragThreshold && moved < dragThreshold_) return;
    ExecuteEvent<BeginDragHandler>(*dragged, [&](auto& handler) { handler.OnBeginDrag(data); });
    if (!Routing(self)) return;
    // Set only after the begin handlers, which therefore still see dragging as false.
    data.dragging = true;
  }
  // A drag takes the press over: the press is released and will be no click.
  if (!(data.pressedObject == data.draggedObject)) {
    // An object that took both the press and the drag skips this block, so Release sends its up
    // and it may still be clicked.
    if (GameObject* pressed = data.pressedObject.get()) {
      ExecuteEvent<PointerUpHandler>(*pressed, [&](auto& handler) { handler.OnPointerUp(data); });
      if (!Routing(self)) return;
    }
    data.eligibleForClick = false;
    data.pressedObject.Reset();
    data.rawPressedObject.Reset();
  }
  // Read again because a begin or up handler may have destroyed the dragged object.
  if (GameObject* stillDragged = data.draggedObject.get()) {
    ExecuteEvent<DragHandler>(*stillDragged, [&](auto& handler) { handler.OnDrag(data); });
  }
}

// ---- hover --------------------------------------------------------------------------------------

void EventSystem::MoveHover(GameObject* newEntered) {
  // Null is not cut short: entered_ also reads as null once its object is destroyed, and hovered
  // ancestors may still be owed an exit.
  if (newEntered && entered_.get() == newEntered) return;
  Ref<EventSystem> self(this);
  Ref<GameObject> target(newEntered);
  std::vector<Ref<GameObject>> leaving;
  for (const Ref<GameObject>& object : hovered_) {
    // Common ancestors stay: moving between two children of one panel sends an exit to the first
    // child and an enter to the second, none to the panel.
    if (object && !IsSelfOrAncestorOf(*object, newEntered)) leaving.push_back(object);
  }
  std::erase_if(hovered_, [&](const Ref<GameObject>& object) {
    return !object || Contains(leaving, object);
  });
  std::vector<Ref<GameObject>> entering;
  for (Transform* at = newEntered ? &newEntered->transform() : nullptr; at; at = at->parent()) {
    Ref<GameObject> object(&at->gameObject());
    if (!Contains(hovered_, object)) entering.push_back(object);
  }
  // New objects go in front, innermost first, so the list stays ordered from child to ancestor and
  // exits later run in that order.
  hovered_.insert(hovered_.begin(), entering.begin(), entering.end());
  // The hover state is complete before any handler runs, so stopping early below leaves it
  // consistent with the new target.
  entered_ = target;

  PointerEventData& data = HoverData();
  for (const Ref<GameObject>& object : leaving) {
    if (GameObject* left = object.get()) {
      ExecuteEvent<PointerExitHandler>(*left, [&](auto& handler) { handler.OnPointerExit(data); });
    }
    if (!Routing(self)) return;
  }
  for (const Ref<GameObject>& object : entering) {
    if (GameObject* entered = object.get()) {
      ExecuteEvent<PointerEnterHandler>(*entered,
                                        [&](auto& handler) { handler.OnPointerEnter(data); });
    }
    if (!Routing(self)) return;
  }
}

}  // namespace engine
