#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/render/pixel_rect.h"
#include "engine/render/textured_vertex.h"
#include "engine/ui/texture.h"

namespace engine {

// A run of triangles drawn inside one clip rectangle.
struct GuiDrawCommand {
  PixelRect clip;
  std::size_t firstIndex = 0;
  std::size_t indexCount = 0;
};

// What one GUI pass drew, as triangles over one picture (the font atlas, which also holds the
// white pixel that plain fills use), for the renderer to lay over the UI.
struct GuiOverlay {
  std::vector<TexturedVertex> vertices;
  std::vector<int> indices;
  std::vector<GuiDrawCommand> commands;
  // Replaced (never changed in place) when new characters or sizes are added.
  std::shared_ptr<const PixelData> atlas;
};

// The overlay of the last GUI pass; nullptr when that pass drew nothing. Valid until the next
// pass ends. Main thread only.
const GuiOverlay* LastGuiOverlay();

}  // namespace engine
