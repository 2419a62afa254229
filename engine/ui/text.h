#pragma once

#include <array>
#include <memory>
#include <string>

#include "engine/scene/draw_changes.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text_layout.h"

namespace engine {

class Font;

enum class HorizontalWrapMode { Wrap, Overflow };

// A text drawn in its rectangle: UTF-8 text with optional colour tags (see ParseRichText), in a
// font at a size, aligned within the rectangle, wrapped to its width unless it may overflow.
// Characters are measured one UTF-16 unit at a time, as the font answers.
class Text : public Cloneable<Text, Graphic> {
 public:
  const std::string& text() const { return text_; }
  void SetText(std::string text) { AssignDrawn(text_, std::move(text)); }
  // The font it is drawn in: its own, else the default font; may be empty (nothing is measured).
  std::shared_ptr<const Font> font() const;
  void SetFont(std::shared_ptr<const Font> font) { AssignDrawn(font_, std::move(font)); }
  // The font of texts without a font of their own (the host chooses it at start-up).
  static void SetDefaultFont(std::shared_ptr<const Font> font);
  static std::shared_ptr<const Font> defaultFont();

  int fontSize() const { return fontSize_; }
  void SetFontSize(int size) { AssignDrawn(fontSize_, size); }
  TextAnchor alignment() const { return alignment_; }
  void SetAlignment(TextAnchor alignment) { AssignDrawn(alignment_, alignment); }
  float lineSpacing() const { return lineSpacing_; }
  void SetLineSpacing(float spacing) { AssignDrawn(lineSpacing_, spacing); }
  bool supportRichText() const { return supportRichText_; }
  void SetSupportRichText(bool support) { AssignDrawn(supportRichText_, support); }
  HorizontalWrapMode horizontalOverflow() const { return horizontalOverflow_; }
  void SetHorizontalOverflow(HorizontalWrapMode mode) { AssignDrawn(horizontalOverflow_, mode); }

  // The width of the widest line when nothing wraps (tags not counted).
  float preferredWidth() const;
  // The height of the lines as wrapped in the current rectangle.
  float preferredHeight() const;
  // The lines as drawn in the current rectangle, in the text's local space. Laid out again only
  // when the text, its font, size, colour, alignment, spacing, markup switch or rectangle
  // changed; valid until the next call on this text.
  const TextLayout& Layout() const;

 private:
  // A layout and what it was made from.
  struct KeptLayout {
    bool valid = false;
    std::string text;
    std::shared_ptr<const Font> font;
    TextSettings settings;
    TextLayout layout;
  };

  const TextLayout& LayoutWrapped(bool wrap) const;
  TextSettings SettingsFor(const Font* font, bool wrap) const;

  // Unwrapped, then wrapped.
  mutable std::array<KeptLayout, 2> layouts_;

  std::string text_;
  std::shared_ptr<const Font> font_;
  int fontSize_ = 14;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
  float lineSpacing_ = 1;
  bool supportRichText_ = true;
  HorizontalWrapMode horizontalOverflow_ = HorizontalWrapMode::Wrap;
};

}  // namespace engine
