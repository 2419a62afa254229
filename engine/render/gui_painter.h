#pragma once

namespace engine {

class RenderSurface;
struct GuiOverlay;

// Draws what a GUI pass drew over what the surface holds, each run inside its clip.
void PaintGuiOverlay(RenderSurface& surface, const GuiOverlay& overlay);

}  // namespace engine
