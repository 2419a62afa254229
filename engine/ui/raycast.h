#pragma once

#include "engine/scene/math.h"

namespace engine {

class Graphic;

// The top-most graphic under a screen point that the pointer can hit: a raycast target, enabled
// on an active object, inside its rectangle and inside every rect mask above it, with no
// enclosing canvas group that lets raycasts through. Root canvases are searched back to front
// (see Canvas::RootCanvases) and each tree in draw order, so later siblings are on top of
// earlier ones and children on top of their parents. nullptr when nothing is hit; valid until
// the scene next changes. Settles the canvases' layout first.
Graphic* RaycastTopmost(Vector2 screenPoint);

}  // namespace engine
