#pragma once

#include "engine/platform/pointer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/math.h"
#include "engine/scene/object.h"

namespace engine {

// One pointer button's state as the event system sends it to handlers. Positions are in screen
// pixels. Every object handle may be absent or dead.
struct PointerEventData {
  PointerButton button = PointerButton::Primary;
  PointerDevice device = PointerDevice::Mouse;
  Vector2 position;
  // Since the previous event of this button.
  Vector2 delta;
  Vector2 pressPosition;
  // The top-most raycast target under the pointer at this event.
  Ref<GameObject> hitObject;
  // The object that took the press: the one that handled the down, else the click handler.
  Ref<GameObject> pressedObject;
  // The raycast target the press went down on.
  Ref<GameObject> rawPressedObject;
  // The drag handler chosen at the press.
  Ref<GameObject> draggedObject;
  bool dragging = false;
  // Cleared once a drag takes the press over: the release is then no click.
  bool eligibleForClick = false;
  // A potential-drag handler may clear it, so the drag begins with the first move.
  bool useDragThreshold = true;
};

struct SubmitEventData {
  Ref<GameObject> selectedObject;
};

}  // namespace engine
