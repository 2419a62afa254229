#pragma once

namespace engine {

// Widths of a sprite's edges that a sliced image keeps unstretched, in pixels.
struct SpriteBorder {
  float left = 0;
  float bottom = 0;
  float right = 0;
  float top = 0;
};

}  // namespace engine
