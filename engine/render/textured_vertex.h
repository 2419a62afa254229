#pragma once

#include "engine/scene/math.h"

namespace engine {

// A corner of a drawn triangle: surface pixels (x right, y down), the picture's coordinates in
// [0, 1], and the colour the picture is multiplied by.
struct TexturedVertex {
  float x = 0;
  float y = 0;
  float u = 0;
  float v = 0;
  Color32 color;
};

}  // namespace engine
