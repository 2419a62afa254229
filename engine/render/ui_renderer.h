#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/scene/math.h"
#include "engine/time/frame_loop.h"
#include "engine/ui/texture.h"

namespace engine {

// Draws the UI onto a headless surface of the screen's size: the root canvases back to
// front, each one's active objects depth first in sibling order. Images (simple and sliced
// sprites, or plain rectangles), raw images and texts are drawn with their outlines beneath
// them, clipped by the rectangle masks on and above them and faded by their canvas groups. A
// graphic whose material's shader is named kSilhouetteShaderName is drawn as its alpha alone in the
// material's colour; other materials draw as the default one. Texts are drawn in the font file
// and face their FreeTypeFont measured; texts in other fonts are not drawn. Images and raw
// images of a turned rectangle are drawn turned; texts stay upright, and masks clip to their
// upright bounds. Skeleton views draw their current pose, tinted and faded as images are.
// Main thread only.
class UiRenderer {
 public:
  static constexpr std::string_view kSilhouetteShaderName = "UI/SingleColor";

  // Throws InvalidOperationException when SDL cannot make the surface.
  UiRenderer();
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  // What shows where nothing is drawn; opaque black unless set.
  void SetClearColor(Color color);

  // Draws the UI, then the last GUI pass (engine/gui) over it, on the surface (made anew first
  // when the screen's size changed). The UI's draws are recorded first and compared with the
  // last frame's: only the areas where they differ are cleared and drawn again, nothing when
  // nothing changed, so the pixels are always those of a full repaint. Once the first draws have
  // stayed the same for a few frames while much of the screen changes above them (an animated
  // window over a still screen), their pixels are kept and changed areas start from those
  // instead of from a clear. A new surface or clear colour, and every frame with a GUI pass and
  // the one after, repaint everything. When nothing that draws changed (see DrawChanges) since
  // the last painted frame, and that frame drew nothing that changes with time alone, the frame
  // is not painted at all: the surface already shows it.
  void Render();
  // The frames Render recorded and compared (or repainted whole) so far.
  int paintedFrames() const;

  int width() const;
  int height() const;
  // (x, y) from the surface's top-left corner, as in the captured pixels; transparent black
  // outside the surface.
  Color32 PixelAt(int x, int y) const;
  // The surface as last drawn, rows from the top.
  PixelData Capture() const;
  // The same into `captured`, reusing its buffer (for a caller that takes every frame).
  void CaptureInto(PixelData& captured) const;
  // Writes the surface as drawn to a PNG file. Throws IOException.
  void SavePng(const std::string& path) const;

  // Renders in the loop's Render phase from the next frame on, until Detach or destruction.
  // The loop must outlive the attachment; attaching again moves it.
  void AttachTo(FrameLoop& loop);
  void Detach();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace engine
