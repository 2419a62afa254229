#pragma once

namespace engine {

// The size in pixels of the surface the UI is drawn on, set by the host (its window or its
// headless surface). Screen coordinates start at the bottom-left corner, y up. Main thread.
class Screen {
 public:
  static int width();
  static int height();
  // Root canvases are fitted to the new size at once. Sizes below 1 count as 1.
  static void SetSize(int width, int height);

  static constexpr int kDefaultWidth = 750;
  static constexpr int kDefaultHeight = 1334;
};

}  // namespace engine
