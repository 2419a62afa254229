/*
 * Replays a GUI pass's commands in order: each command's clip is first cut to the surface, and its
 * slice of the shared index list is then drawn against the one vertex array and atlas.
 */
#include "engine/render/gui_painter.h"

#include "engine/gui/gui_overlay.h"
#include "engine/render/render_surface.h"

namespace engine {

void PaintGuiOverlay(RenderSurface& surface, const GuiOverlay& overlay) {
  const PixelRect whole{0, 0, surface.width(), surface.height()};
  const std::span<const int> indices(overlay.indices);
  for (const GuiDrawCommand& command : overlay.commands) {
    const PixelRect clip = Intersect(command.clip, whole);
    // An empty clip would mean "no clip" to SDL.
    if (clip.empty()) continue;
    surface.SetClip(clip);
    surface.DrawTriangles(overlay.atlas, overlay.vertices,
                          indices.subspan(command.firstIndex, command.indexCount));
  }
}

}  // namespace engine
