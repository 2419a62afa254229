/*
 * Answers size and layout queries for a text component, laying the text out lazily and keeping the
 * results. Each query gathers the current settings, compares them with those of the kept layout
 * and calls LayoutText only on a difference. Because the comparison covers the rectangle and the
 * default font, changes made outside the component are noticed at the next query.
 */
#include "engine/ui/text.h"

#include "engine/platform/utf.h"
#include "engine/ui/font.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

// Exactly equal, so that the smallest change of colour or size lays the text out again.
bool SameSettings(const TextSettings& a, const TextSettings& b) {
  auto sameColor = [](const Color& x, const Color& y) {
    return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
  };
  auto sameRect = [](const Rect& x, const Rect& y) {
    return x.x == y.x && x.y == y.y && x.width == y.width && x.height == y.height;
  };
  // Fonts are compared by address, which is enough because the kept layout holds its font alive.
  return a.font == b.font && a.fontSize == b.fontSize && sameColor(a.color, b.color) &&
         a.alignment == b.alignment && a.lineSpacing == b.lineSpacing && a.richText == b.richText &&
         a.wrap == b.wrap && sameRect(a.extents, b.extents);
}

// Returned by reference so that SetDefaultFont can assign through it; shared by the texts that
// have no font of their own.
std::shared_ptr<const Font>& DefaultFont() {
  static std::shared_ptr<const Font> font;
  return font;
}

}  // namespace

std::shared_ptr<const Font> Text::font() const {
  return font_ ? font_ : DefaultFont();
}

void Text::SetDefaultFont(std::shared_ptr<const Font> font) {
  AssignDrawn(DefaultFont(), std::move(font));
}

std::shared_ptr<const Font> Text::defaultFont() {
  return DefaultFont();
}

float Text::preferredWidth() const {
  // Measured without wrapping, so the rectangle's current width does not limit the result.
  return LayoutWrapped(false).width;
}

float Text::preferredHeight() const {
  return Layout().height;
}

const TextLayout& Text::Layout() const {
  return LayoutWrapped(horizontalOverflow_ == HorizontalWrapMode::Wrap);
}

const TextLayout& Text::LayoutWrapped(bool wrap) const {
  const Font* drawnIn = font_ ? font_.get() : DefaultFont().get();
  const TextSettings settings = SettingsFor(drawnIn, wrap);
  // Wrapped and unwrapped layouts have separate slots, so alternating between preferredWidth and
  // Layout doesn't discard either.
  KeptLayout& kept = layouts_[wrap ? 1 : 0];
  if (kept.valid && kept.text == text_ && SameSettings(kept.settings, settings)) return kept.layout;
  // The font is held with the layout, so a new font can never take a dead one's address.
  kept.font = font();
  kept.text = text_;
  kept.settings = settings;
  // The layout code indexes and measures UTF-16 units, hence the conversion from the stored UTF-8.
  kept.layout = LayoutText(Utf8ToUtf16(text_), settings);
  kept.valid = true;
  return kept.layout;
}

TextSettings Text::SettingsFor(const Font* font, bool wrap) const {
  TextSettings settings;
  settings.font = font;
  settings.fontSize = fontSize_;
  settings.color = color();
  settings.alignment = alignment_;
  settings.lineSpacing = lineSpacing_;
  settings.richText = supportRichText_;
  settings.wrap = wrap;
  const RectTransform* rectTransform = this->rectTransform();
  settings.extents = rectTransform ? rectTransform->rect() : Rect();
  return settings;
}

}  // namespace engine
