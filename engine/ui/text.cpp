#include "engine/ui/text.h"

#include "engine/platform/utf.h"
#include "engine/ui/font.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

std::shared_ptr<const Font>& DefaultFont() {
  static std::shared_ptr<const Font> font;
  return font;
}

}  // namespace

std::shared_ptr<const Font> Text::font() const {
  return font_ ? font_ : DefaultFont();
}

void Text::SetDefaultFont(std::shared_ptr<const Font> font) {
  DefaultFont() = std::move(font);
}

std::shared_ptr<const Font> Text::defaultFont() {
  return DefaultFont();
}

float Text::preferredWidth() const {
  return LayoutWrapped(false).width;
}

float Text::preferredHeight() const {
  return Layout().height;
}

TextLayout Text::Layout() const {
  return LayoutWrapped(horizontalOverflow_ == HorizontalWrapMode::Wrap);
}

TextLayout Text::LayoutWrapped(bool wrap) const {
  std::shared_ptr<const Font> drawnIn = font();
  TextSettings settings;
  settings.font = drawnIn.get();
  settings.fontSize = fontSize_;
  settings.color = color();
  settings.alignment = alignment_;
  settings.lineSpacing = lineSpacing_;
  settings.richText = supportRichText_;
  settings.wrap = wrap;
  const RectTransform* rectTransform = this->rectTransform();
  settings.extents = rectTransform ? rectTransform->rect() : Rect();
  return LayoutText(Utf8ToUtf16(text_), settings);
}

}  // namespace engine
