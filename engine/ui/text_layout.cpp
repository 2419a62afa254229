/*
 * Turns marked-up UTF-16 text into positioned lines of coloured glyphs. LayoutText drives the
 * steps: ParseRichText strips the tags and gives each remaining character its colour, Advances
 * measures them, LineBreaker divides them into index ranges, and the ranges are placed according
 * to the alignment. Characters and advances are parallel vectors, so an index means the same
 * character in each step. No state outlives a call, apart from what the font itself keeps.
 */
#include "engine/ui/text_layout.h"

// Sections: rich text · measuring and breaking · placing.

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "engine/ui/font.h"

namespace engine {
namespace {

// ---- rich text ----------------------------------------------------------------------------------

constexpr std::u16string_view kColorOpen = u"<color=";
constexpr std::u16string_view kColorClose = u"</color>";

std::optional<int> HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return std::nullopt;
}

// "#rrggbb" or "#rrggbbaa".
std::optional<Color> ParseHexColor(std::u16string_view code) {
  // The length is checked first, so reading code[0] and the digit pairs below stays within the
  // string.
  if ((code.size() != 7 && code.size() != 9) || code[0] != u'#') return std::nullopt;
  // Alpha stays 1 when only six digits are given.
  float channels[4] = {1, 1, 1, 1};
  for (std::size_t i = 1, channel = 0; i < code.size(); i += 2, ++channel) {
    std::optional<int> high = HexDigit(code[i]);
    std::optional<int> low = HexDigit(code[i + 1]);
    if (!high || !low) return std::nullopt;
    // Two digits make 0..255, scaled to 0..1: "80" is 8 * 16 + 0 = 128, about 0.502.
    channels[channel] = static_cast<float>(*high * 16 + *low) / 255.0f;
  }
  return Color(channels[0], channels[1], channels[2], channels[3]);
}

// The colour of an opening tag at the start of `text` and the tag's length.
std::optional<std::pair<Color, std::size_t>> OpeningTag(std::u16string_view text) {
  if (!text.starts_with(kColorOpen)) return std::nullopt;
  std::size_t end = text.find(u'>');
  if (end == std::u16string_view::npos) return std::nullopt;
  std::optional<Color> color =
      ParseHexColor(text.substr(kColorOpen.size(), end - kColorOpen.size()));
  if (!color) return std::nullopt;
  // The length includes the closing bracket: in "<color=#ff0000>" it is found at index 14, so 15
  // characters are skipped.
  return std::pair{*color, end + 1};
}

// ---- measuring and breaking ---------------------------------------------------------------------

bool IsCjk(char16_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF);
}

// Whether a wrapped line may start at `at`, the line having begun before it.
bool CanBreakBefore(const std::vector<StyledCharacter>& chars, std::size_t at) {
  // `at` must be at least 1; LastBreakIn guarantees it by stopping above the line's begin.
  char16_t previous = chars[at - 1].character;
  char16_t current = chars[at].character;
  // The break point lies after a run of blanks, not before it, which leaves the blanks at the end
  // of the earlier line for Emit to drop.
  if (current == u' ') return false;
  return previous == u' ' || IsCjk(previous) || IsCjk(current);
}

std::vector<float> Advances(const std::vector<StyledCharacter>& chars, const Font* font, int size) {
  // One entry per character, 0 unless the font knows it, so indices match `chars`.
  std::vector<float> advances(chars.size(), 0.0f);
  if (!font) return advances;
  std::u16string shown;
  for (const StyledCharacter& c : chars) {
    if (c.character != u'\n') shown.push_back(c.character);
  }
  // The font is asked for the whole text at once, before the single characters are looked up at
  // the same size.
  font->RequestCharactersInTexture(shown, size);
  for (std::size_t i = 0; i < chars.size(); ++i) {
    CharacterInfo info;
    if (chars[i].character != u'\n' && font->GetCharacterInfo(chars[i].character, size, info)) {
      advances[i] = static_cast<float>(info.advance);
    }
  }
  return advances;
}

// A line as a range of characters, before placing.
struct LineRange {
  std::size_t begin = 0;
  std::size_t end = 0;
};

class LineBreaker {
 public:
  // Keeps references to both vectors, so they must outlive the breaker.
  LineBreaker(const std::vector<StyledCharacter>& chars, const std::vector<float>& advances,
              std::optional<float> maxWidth)
      : chars_(chars), advances_(advances), maxWidth_(maxWidth) {}

  std::vector<LineRange> Break() {
    std::size_t begin = 0;
    // Runs one past the last character so that the final paragraph is emitted too. "a\n" therefore
    // gives two lines, the second one empty.
    for (std::size_t i = 0; i <= chars_.size(); ++i) {
      if (i == chars_.size() || chars_[i].character == u'\n') {
        BreakParagraph(begin, i);
        begin = i + 1;
      }
    }
    // Moves the result out, so a breaker is good for one call.
    return std::move(lines_);
  }

 private:
  void BreakParagraph(std::size_t begin, std::size_t end) {
    float width = 0;
    for (std::size_t i = begin; i < end; ++i) {
      // The test i > begin gives a line at least one character, however narrow the width. With
      // advances of 10 and a width of 35, "ab cd" overflows at 'c' (30 + 10), breaks there and
      // leaves "ab" and "cd".
      if (maxWidth_ && i > begin && width + advances_[i] > *maxWidth_) {
        std::size_t next = LastBreakIn(begin, i);
        Emit(begin, next);
        begin = next;
        // The break may lie before i, so the characters carried over to the new line are measured
        // again.
        width = WidthOf(begin, i);
      }
      width += advances_[i];
    }
    Emit(begin, end);
  }

  // The latest start of a new line in (begin, at]; `at` when there is none.
  std::size_t LastBreakIn(std::size_t begin, std::size_t at) const {
    for (std::size_t j = at; j > begin; --j) {
      if (CanBreakBefore(chars_, j)) return j;
    }
    // No break point in the line: the word is split at the character that didn't fit.
    return at;
  }

  float WidthOf(std::size_t begin, std::size_t end) const {
    float width = 0;
    for (std::size_t i = begin; i < end; ++i) width += advances_[i];
    return width;
  }

  // Drops the blanks a wrap leaves at the end of the line.
  void Emit(std::size_t begin, std::size_t end) {
    std::size_t trimmed = end;
    // Only a line cut by wrapping is trimmed; blanks before a line feed or the end of the text
    // stay and count towards the width.
    bool wrapped = end < chars_.size() && chars_[end].character != u'\n';
    while (wrapped && trimmed > begin && chars_[trimmed - 1].character == u' ') --trimmed;
    lines_.push_back({begin, trimmed});
  }

  const std::vector<StyledCharacter>& chars_;
  const std::vector<float>& advances_;
  std::optional<float> maxWidth_;
  std::vector<LineRange> lines_;
};

// ---- placing ------------------------------------------------------------------------------------

int Column(TextAnchor anchor) {
  // Column and Row rely on TextAnchor listing three rows of three, left to right and top to
  // bottom: MiddleRight is 5, so column 2 and row 1. Reordering the enum would break both.
  return static_cast<int>(anchor) % 3;
}

int Row(TextAnchor anchor) {
  return static_cast<int>(anchor) / 3;
}

float LineLeft(const Rect& extents, float lineWidth, TextAnchor anchor) {
  switch (Column(anchor)) {
    case 0:
      return extents.xMin();
    case 1:
      return extents.xMin() + (extents.width - lineWidth) / 2;
    default:
      return extents.xMax() - lineWidth;
  }
}

float BlockTop(const Rect& extents, float blockHeight, TextAnchor anchor) {
  switch (Row(anchor)) {
    case 0:
      return extents.yMax();
    case 1:
      // With y up, the top lies half the block's height above the centre.
      return extents.center().y + blockHeight / 2;
    default:
      return extents.yMin() + blockHeight;
  }
}

}  // namespace

std::vector<StyledCharacter> ParseRichText(std::u16string_view text, Color base, bool richText) {
  std::vector<StyledCharacter> shown;
  shown.reserve(text.size());
  // The colours of the open tags, innermost last, above the base colour, which is never popped.
  std::vector<Color> colors{base};
  for (std::size_t i = 0; i < text.size();) {
    std::u16string_view rest = text.substr(i);
    if (richText) {
      if (auto tag = OpeningTag(rest)) {
        Color color = tag->first;
        // Multiplied by the base's alpha, not the enclosing tag's, so nested tags don't fade each
        // other.
        color.a *= base.a;
        colors.push_back(color);
        i += tag->second;
        continue;
      }
      // With no tag open, a closing tag falls through and is shown as text.
      if (colors.size() > 1 && rest.starts_with(kColorClose)) {
        colors.pop_back();
        i += kColorClose.size();
        continue;
      }
    }
    shown.push_back({text[i], colors.back()});
    ++i;
  }
  return shown;
}

TextLayout LayoutText(std::u16string_view text, const TextSettings& settings) {
  std::vector<StyledCharacter> chars = ParseRichText(text, settings.color, settings.richText);
  std::vector<float> advances = Advances(chars, settings.font, settings.fontSize);
  std::optional<float> maxWidth;
  // Without a positive width nothing wraps; otherwise an unsized rectangle would put each
  // character on a line of its own.
  if (settings.wrap && settings.extents.width > 0) maxWidth = settings.extents.width;
  std::vector<LineRange> ranges =
      chars.empty() ? std::vector<LineRange>{} : LineBreaker(chars, advances, maxWidth).Break();

  TextLayout layout;
  float lineHeight = static_cast<float>(settings.fontSize) * settings.lineSpacing;
  layout.height = lineHeight * static_cast<float>(ranges.size());
  float top = BlockTop(settings.extents, layout.height, settings.alignment);
  for (const LineRange& range : ranges) {
    TextLine line;
    line.top = top;
    line.height = lineHeight;
    for (std::size_t i = range.begin; i < range.end; ++i) {
      // The width so far is the glyph's x: advances of 10 and 12 give x 0 and 10 and a width of
      // 22.
      line.glyphs.push_back({chars[i].character, line.width, advances[i], chars[i].color});
      line.width += advances[i];
    }
    // Needs the finished width, so it follows the glyph loop.
    line.left = LineLeft(settings.extents, line.width, settings.alignment);
    layout.width = std::max(layout.width, line.width);
    layout.lines.push_back(std::move(line));
    // y points up, so the next line lies lower.
    top -= lineHeight;
  }
  return layout;
}

}  // namespace engine
