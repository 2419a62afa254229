/*
 * Keeps one surface size for the whole process and, on a change, refits the root canvases to it.
 */
#include "engine/ui/screen.h"

#include <algorithm>

#include "engine/scene/draw_changes.h"
#include "engine/ui/canvas.h"

namespace engine {
namespace {

struct ScreenSize {
  int width = Screen::kDefaultWidth;
  int height = Screen::kDefaultHeight;
};

ScreenSize& Size() {
  static ScreenSize size;
  return size;
}

}  // namespace

int Screen::width() {
  return Size().width;
}

int Screen::height() {
  return Size().height;
}

void Screen::SetSize(int width, int height) {
  ScreenSize& size = Size();
  AssignDrawn(size.width, std::max(width, 1));
  AssignDrawn(size.height, std::max(height, 1));
  // Must follow both assignments, or the canvases would be fitted to a stale size.
  Canvas::FitRootCanvasesToScreen();
}

}  // namespace engine
