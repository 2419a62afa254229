#pragma once

namespace engine {

// Registers the animation components' template readers with the ComponentRegistry, and the
// skeleton decoder; call at start-up, before the first template is read. Fields per type (all
// optional):
//   Animator      defaultState "" (one of the states), unscaledTime false, states [{name
//                 (required), length 0, loop false (needs a positive length), curves [{path ""
//                 (object path; "" the animator's own object), property (required: x, y,
//                 scale, scaleX, scaleY, rotation, alpha (needs a CanvasGroup or Graphic),
//                 active), keys (at least one) [{time 0 (within the length, in order), value 0,
//                 ease Linear (an Ease name; shapes the segment ending at the key)}]}],
//                 events [{time 0 (within the length), target (object path; the animator's own
//                 object when absent), component, action, argument}]}]; an event calls an
//                 ActionRegistry action
//   SkeletonView  color [1, 1, 1, 1], raycastTarget false, material (resource path),
//                 skeleton (resource path of a Skeleton), animations {name: seconds, ...} (only
//                 without a skeleton), animation "" (one of the animations, set on track 0 at
//                 creation), loop false
void RegisterAnimationPrefabReaders();

}  // namespace engine
