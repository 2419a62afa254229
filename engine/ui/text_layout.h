#pragma once

// Sections: rich text · layout.

#include <string_view>
#include <vector>

#include "engine/scene/math.h"
#include "engine/ui/rect.h"

namespace engine {

class Font;

// ---- rich text ----------------------------------------------------------------------------------

// A character that is shown, with its colour.
struct StyledCharacter {
  char16_t character = 0;
  Color color;
};

// The characters of `text` that are shown. With richText, colour tags <color=#rrggbb> and
// <color=#rrggbbaa> (nestable, each closed by </color>; an unclosed one lasts to the end) are
// removed and colour what they enclose: the tag's colour with its alpha times base's alpha.
// Anything else that looks like a tag, a malformed colour among them, is shown as written.
std::vector<StyledCharacter> ParseRichText(std::u16string_view text, Color base, bool richText);

// ---- layout -------------------------------------------------------------------------------------

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

struct TextSettings {
  // May be null: then no character has a width. Used only during the call.
  const Font* font = nullptr;
  int fontSize = 14;
  Color color = Color::white();
  TextAnchor alignment = TextAnchor::UpperLeft;
  // Line height in units of the font size.
  float lineSpacing = 1;
  bool richText = true;
  // Breaks lines that would be wider than the extents (after a blank, or next to a CJK
  // character, else anywhere); a line feed always breaks.
  bool wrap = true;
  // Where the text is placed, in the text's local space.
  Rect extents;
};

struct TextGlyph {
  char16_t character = 0;
  // From the left end of its line.
  float x = 0;
  float advance = 0;
  Color color;
};

struct TextLine {
  // The line's left end and top edge in the text's local space (y up).
  float left = 0;
  float top = 0;
  float width = 0;
  float height = 0;
  std::vector<TextGlyph> glyphs;
};

struct TextLayout {
  std::vector<TextLine> lines;
  // The widest line and the lines' total height.
  float width = 0;
  float height = 0;
};

// Each character advances by the font's advance for it at the font size; characters the font
// has no information for, and line feeds, advance by 0. Blanks where a line is wrapped are
// dropped.
TextLayout LayoutText(std::u16string_view text, const TextSettings& settings);

}  // namespace engine
