#include "engine/ui/screen.h"

#include <algorithm>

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
  Size() = {std::max(width, 1), std::max(height, 1)};
  Canvas::FitRootCanvasesToScreen();
}

}  // namespace engine
