#pragma once

#include "engine/scene/behaviour.h"

namespace engine {

// Clips what its object and the objects below it draw to its object's rectangle, and keeps the
// pointer from hitting anything below it outside that rectangle. Needs a RectTransform.
class RectMask : public Cloneable<RectMask, Behaviour> {};

}  // namespace engine
