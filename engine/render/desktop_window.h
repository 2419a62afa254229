#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/scene/math.h"
#include "engine/time/frame_loop.h"
#include "engine/ui/texture.h"

namespace engine {

class UiRenderer;

// Where a point of the window lands on the screen the UI is drawn for, when the screen is shown
// as large as fits, centred (bars beside or above it). Window points start at the top-left corner
// with y down, screen points at the bottom-left corner with y up; points on the bars land outside
// the screen.
Vector2 WindowToScreenPoint(Vector2 windowPoint, Vector2 windowSize, Vector2 screenSize);

// A desktop window that shows what a UiRenderer drew and passes the window's input on: mouse
// moves and presses become pointer events (left: primary, right: secondary), Escape and the
// Android back key the Escape key, and closing the window asks the loop to quit. Once attached,
// each frame's Gui phase shows the last drawing and takes the window's pending events, so they
// reach the next frame. Main thread only; one window at a time.
class DesktopWindow {
 public:
  // A resizable window of that size in window points. Throws InvalidOperationException when
  // there is no display (SDL cannot start its video driver or make the window).
  DesktopWindow(const std::string& title, int width, int height);
  ~DesktopWindow();
  DesktopWindow(const DesktopWindow&) = delete;
  DesktopWindow& operator=(const DesktopWindow&) = delete;

  // Both must outlive the attachment; attaching again moves it.
  void AttachTo(FrameLoop& loop, const UiRenderer& renderer);
  void Detach();

  // Draws the renderer's surface, or a picture of the screen's size, into the window.
  void Present(const UiRenderer& renderer);
  void Present(const PixelData& picture);
  // RGBA rows from the top, `stride` bytes apart.
  void Present(const std::uint8_t* rgba, int width, int height, int stride);
  // Takes the pending events; closing the window asks the loop to quit, or answers true.
  void PumpEvents(FrameLoop& loop);
  bool PumpEvents();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace engine
