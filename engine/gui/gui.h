#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/scene/math.h"

namespace engine {

// A rectangle in GUI coordinates: screen pixels from the top-left corner, y down.
struct GuiRect {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;
};

// The immediate-mode GUI of OnGUI passes, drawn over everything the renderer draws (the pass of
// one frame shows from the next frame's drawing on). Controls placed by a rectangle sit where
// they are told; the others are laid out one below the other, or side by side inside a row,
// starting at the top-left corner of the screen, of the current area, scroll view or window.
// Each OnGUI starts its layout at the screen's corner in the default style (14 pixels, white
// text, the default backgrounds), which holds until it changes it. A control whose size or font
// size is 0 or less draws nothing and is never pressed. Main thread; the style, layout and controls
// inside OnGUI only.
class Gui {
 public:
  static constexpr int kDefaultFontSize = 14;

  // Called by the scene before each OnGUI: its layout starts afresh at the screen's top-left
  // corner with the default style, whatever the one before it left.
  static void StartCaller();
  // Forgets the last pass: no overlay, no controls (tests). Outside a pass.
  static void Reset();
  // Where the last pass drew the control with this text (the first one, if several); absent
  // when it drew none. For automation and tests.
  static std::optional<GuiRect> LastRectOf(std::string_view text);
  // Whether a control of the last pass that takes presses (a button, slider, field, or a window)
  // lies under this point in screen pixels (y up). The UI's event system leaves such presses to
  // the GUI, so a tap on a panel does not also press the screen beneath it.
  static bool TakesPressAt(Vector2 screenPoint);
  // The width left for laid-out controls in the current row, area, scroll view or window.
  static float availableWidth();

  // The CJK font at this many pixels.
  static void SetFontSize(int pixels);
  static int fontSize();
  // The colour of the texts that follow.
  static void SetColor(Color color);
  static Color color();
  // The background of the windows that follow.
  static void SetBackgroundColor(Color color);

  // True in the pass in which a press on it was released over it.
  static bool Button(const GuiRect& rect, std::string_view text);
  static bool Button(std::string_view text, float width, float height);
  // True in every pass while a press that started on it is held over it. An invisible one
  // draws nothing but takes presses just the same.
  static bool RepeatButton(const GuiRect& rect, std::string_view text, bool visible = true);
  // A width of 0 or less fits the text, wrapped at the right edge of where it is laid out;
  // otherwise it is cut at that width.
  static void Label(std::string_view text, float width = 0);
  // Returns the value, changed by dragging its thumb.
  static float HorizontalSlider(float value, float min, float max, float width);
  // Edits `text` in place.
  static void TextField(std::string& text, float width, float height);
  // Whether Return or the keypad's Enter went down in this frame.
  static bool EnterKeyDown();

  // Layout: an empty stretch along the current direction, or all that is left of it (what the
  // rest of the group took in the previous pass).
  static void Space(float pixels);
  static void FlexibleSpace();
  static void BeginHorizontal();
  static void EndHorizontal();
  // A rectangle whose content is laid out from its top-left corner and clipped to it.
  static void BeginArea(const GuiRect& rect);
  static void EndArea();
  // A clipped view of its content, scrolled to `scroll` (x right, y down, clamped to the content)
  // and writing back where it was scrolled to; a width or height of 0 or less takes what is left.
  // One that does not take the pointer leaves presses to what lies beneath it.
  static void BeginScrollView(Vector2& scroll, float width, float height, bool takesPointer = true);
  static void EndScrollView();
  // A window with a title bar, above the other controls; the id tells windows apart across
  // passes whatever their titles. `content` lays out inside it.
  static void Window(int id, const GuiRect& rect, std::string_view title,
                     const std::function<void()>& content);
};

}  // namespace engine
