/*
 * Measures and lays out short labels with a font of fixed advance, so that expected widths, line
 * breaks and positions can be worked out by counting characters. Tables cover rich text tags,
 * wrapping and alignment, and single tests cover font requests, tag colours, overflow and the
 * default font. The last test changes one input at a time after a layout has been computed and
 * expects the next layout to differ.
 */
#include "engine/ui/text.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/scene/game_object.h"
#include "engine/ui/font.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_layout.h"
#include "support/engine_fixture.h"

namespace {

using engine::Color;
using engine::FixedAdvanceFont;
using engine::GameObject;
using engine::RectTransform;
using engine::Text;
using engine::TextAnchor;
using engine::TextLayout;

std::u16string GlyphsOf(const engine::TextLine& line) {
  std::u16string text;
  for (const engine::TextGlyph& glyph : line.glyphs) text.push_back(glyph.character);
  return text;
}

// Texts in a 100 x 60 rectangle centred on its pivot; every character 10 wide at size 20.
class TextTest : public EngineTest {
 protected:
  TextTest() : font(std::make_shared<FixedAdvanceFont>(10)) {
    GameObject* object = GameObject::CreateWith<RectTransform>("Label");
    static_cast<RectTransform&>(object->transform()).SetSizeDelta({100, 60});
    text = object->AddComponent<Text>();
    text->SetFont(font);
    text->SetFontSize(20);
  }

  std::shared_ptr<FixedAdvanceFont> font;
  Text* text;
};

// Expected widths are 10 per shown character. A malformed or stray tag counts as text:
// "<color=red>a" is 12 characters and gives 120, "a</color>" is 9 and gives 90.
const struct {
  const char* name;
  const char* text;
  float width;
} kPreferredWidthCases[] = {
    {"Plain", "abcd", 40},
    {"Cjk", "\xE4\xB8\xAD\xE6\x96\x87", 20},
    {"ColourTagsNotCounted", "a<color=#ff0000>bc</color>d", 40},
    {"NestedTagsWithAlpha", "<color=#00ff0080>a<color=#112233>b</color>c</color>", 30},
    {"UnclosedTagLastsToTheEnd", "<color=#ff0000>ab", 20},
    {"MalformedTagIsShown", "<color=red>a", 120},
    {"StrayClosingTagIsShown", "a</color>", 90},
    {"WidestLineCounts", "ab\nabcdef\nabc", 60},
    {"NoWrappingForPreferredWidth", "abcdefghijklmnop", 160},
    {"Empty", "", 0},
};

TEST_F(TextTest, PreferredWidthSumsTheShownCharactersOfTheWidestLine) {
  for (const auto& c : kPreferredWidthCases) {
    SCOPED_TRACE(c.name);
    text->SetText(c.text);
    EXPECT_FLOAT_EQ(text->preferredWidth(), c.width);
  }
}

TEST_F(TextTest, CharactersWithoutInformationAndTheFontSizeAreRespected) {
  font->SetNoInfo(u'b');
  font->SetAdvance(30, 12);
  text->SetFontSize(30);
  text->SetText("abc");
  // b has no information and adds nothing, so a and c at 12 each give 24.
  EXPECT_FLOAT_EQ(text->preferredWidth(), 24);
  // Guards the calls to back() below, which need a request to look at.
  ASSERT_FALSE(font->requests().empty());
  // The font is asked for b as well, although it has no information for it.
  EXPECT_EQ(font->requests().back().text, u"abc");
  EXPECT_EQ(font->requests().back().size, 30);
}

TEST_F(TextTest, RichTextOffShowsTheTags) {
  text->SetSupportRichText(false);
  text->SetText("<color=#ff0000>a</color>");
  // The opening tag is 15 characters, the letter 1 and the closing tag 8: 24 characters at 10.
  EXPECT_FLOAT_EQ(text->preferredWidth(), 240);
}

TEST_F(TextTest, ColourTagsColourTheirCharacters) {
  text->SetColor({1, 1, 1, 0.5f});
  text->SetText("a<color=#ff0000>b</color>c");
  TextLayout layout = text->Layout();
  ASSERT_EQ(layout.lines.size(), 1u);
  const auto& glyphs = layout.lines[0].glyphs;
  ASSERT_EQ(glyphs.size(), 3u);
  EXPECT_EQ(glyphs[0].color, Color(1, 1, 1, 0.5f));
  // A six-digit tag replaces red, green and blue, while the alpha still comes from the text's own
  // colour.
  EXPECT_EQ(glyphs[1].color, Color(1, 0, 0, 0.5f));
  EXPECT_EQ(glyphs[2].color, Color(1, 1, 1, 0.5f));
  // Two shown characters precede c, so it sits at 20; tags take up no room.
  EXPECT_FLOAT_EQ(glyphs[2].x, 20);
}

// Ten characters fit the 100 wide rectangle. "abcd efgh ijk" breaks at its second blank, the last
// one within reach, while a no-break space offers no such place and the word is cut after ten
// characters.
const struct {
  const char* name;
  const char* text;
  std::vector<std::u16string> lines;
} kWrapCases[] = {
    {"FitsOnOneLine", "abcdefghij", {u"abcdefghij"}},
    {"BreaksAfterABlankAndDropsIt", "abcd efgh ijk", {u"abcd efgh", u"ijk"}},
    {"BreaksAWordWithoutBlanks", "abcdefghijkl", {u"abcdefghij", u"kl"}},
    {"BreaksBetweenCjkCharacters",
     "ab\xE4\xB8\xAD\xE6\x96\x87\xE4\xB8\xAD\xE6\x96\x87\xE4\xB8\xAD\xE6\x96\x87\xE4\xB8\xAD\xE6"
     "\x96\x87\xE4\xB8\xAD",
     {u"ab\u4E2D\u6587\u4E2D\u6587\u4E2D\u6587\u4E2D\u6587", u"\u4E2D"}},
    {"NoBreakAtANoBreakSpace",
     "abcd\xC2\xA0"
     "efghijk",
     {u"abcd\u00A0efghi", u"jk"}},
    {"LineFeedsAlwaysBreak", "ab\n\ncd", {u"ab", u"", u"cd"}},
};

TEST_F(TextTest, WrapsWithinTheRectangleWidth) {
  for (const auto& c : kWrapCases) {
    SCOPED_TRACE(c.name);
    text->SetText(c.text);
    TextLayout layout = text->Layout();
    std::vector<std::u16string> lines;
    for (const auto& line : layout.lines) lines.push_back(GlyphsOf(line));
    EXPECT_EQ(lines, c.lines);
    // A line is as high as the font size of 20, and an empty line counts too: "ab", a blank line
    // and "cd" give 60.
    EXPECT_FLOAT_EQ(text->preferredHeight(), 20.0f * static_cast<float>(c.lines.size()));
  }
}

TEST_F(TextTest, OverflowKeepsOneLine) {
  text->SetHorizontalOverflow(engine::HorizontalWrapMode::Overflow);
  text->SetText("abcdefghijkl");
  EXPECT_EQ(text->Layout().lines.size(), 1u);
}

// The rectangle spans -50 to 50 and -30 to 30, and the lines are 60 and 20 wide. Centred, they
// start at -30 and -10; right-aligned, at -10 and 30.
const struct {
  const char* name;
  TextAnchor alignment;
  float firstLeft, secondLeft, top;
} kAlignmentCases[] = {
    {"UpperLeft", TextAnchor::UpperLeft, -50, -50, 30},
    {"MiddleCenter", TextAnchor::MiddleCenter, -30, -10, 10},
    {"LowerRight", TextAnchor::LowerRight, -10, 30, -10},
};

TEST_F(TextTest, AlignsEachLineAndTheBlockInTheRectangle) {
  text->SetText("abcdef\nab");
  // Halves the line step from 20 to 10, so the block is 20 high: its top is at 10 when centred and
  // at -10 when it rests on the bottom edge.
  text->SetLineSpacing(0.5f);
  for (const auto& c : kAlignmentCases) {
    SCOPED_TRACE(c.name);
    text->SetAlignment(c.alignment);
    TextLayout layout = text->Layout();
    ASSERT_EQ(layout.lines.size(), 2u);
    EXPECT_FLOAT_EQ(layout.lines[0].left, c.firstLeft);
    EXPECT_FLOAT_EQ(layout.lines[1].left, c.secondLeft);
    EXPECT_FLOAT_EQ(layout.lines[0].top, c.top);
    EXPECT_FLOAT_EQ(layout.lines[1].top, c.top - 10);
  }
}

TEST_F(TextTest, TextsWithoutAFontUseTheDefaultFont) {
  text->SetFont(nullptr);
  text->SetText("abc");
  // With neither a font of its own nor a default one, the text measures as zero instead of
  // failing.
  EXPECT_FLOAT_EQ(text->preferredWidth(), 0);
  Text::SetDefaultFont(std::make_shared<FixedAdvanceFont>(7));
  // The text was not touched after the default font changed, so a width kept from before would
  // still be 0 here; 3 characters at 7 give 21.
  EXPECT_FLOAT_EQ(text->preferredWidth(), 21);
  // The default font is static, so it is cleared to keep it from reaching other tests.
  Text::SetDefaultFont(nullptr);
}

}  // namespace

// The layout is kept between calls, so each input must still reach it.
const struct {
  const char* name;
  void (*change)(Text&);
} kLayoutInputs[] = {
    {"Text", [](Text& t) { t.SetText("abcdefghijkl"); }},
    {"FontSize", [](Text& t) { t.SetFontSize(10); }},
    {"Font", [](Text& t) { t.SetFont(std::make_shared<FixedAdvanceFont>(5)); }},
    {"Colour",
     [](Text& t) {
       t.SetColor({1, 0, 0, 1});
     }},
    {"Alignment", [](Text& t) { t.SetAlignment(TextAnchor::LowerRight); }},
    {"LineSpacing", [](Text& t) { t.SetLineSpacing(2); }},
    {"RectangleWidth",
     [](Text& t) {
       static_cast<RectTransform&>(t.gameObject().transform()).SetSizeDelta({50, 60});
     }},
    {"Overflow", [](Text& t) { t.SetHorizontalOverflow(engine::HorizontalWrapMode::Overflow); }},
};

TEST_F(TextTest, EveryInputChangesTheKeptLayout) {
  for (const auto& input : kLayoutInputs) {
    SCOPED_TRACE(input.name);
    GameObject* object = GameObject::CreateWith<RectTransform>("Kept");
    static_cast<RectTransform&>(object->transform()).SetSizeDelta({100, 60});
    Text& kept = *object->AddComponent<Text>();
    kept.SetFont(font);
    kept.SetFontSize(20);
    // Twelve characters do not fit, so this wraps into "abcdefg" and "hijk", which lets width,
    // overflow and spacing changes show.
    kept.SetText("abcdefg hijk");
    // Taken by value, because a reference to a kept layout could end up being compared with
    // itself.
    const engine::TextLayout before = kept.Layout();
    input.change(kept);
    const engine::TextLayout& after = kept.Layout();
    bool same = before.width == after.width && before.height == after.height &&
                before.lines.size() == after.lines.size();
    // The line counts were compared first and same stops the loop, so indexing the second layout
    // stays in range.
    for (std::size_t i = 0; same && i < before.lines.size(); ++i) {
      const engine::TextLine& a = before.lines[i];
      const engine::TextLine& b = after.lines[i];
      // Glyph texts are compared before front() and back() are used. Green is enough for the
      // colour case, which sets it to 0.
      same = a.left == b.left && a.top == b.top && GlyphsOf(a) == GlyphsOf(b) &&
             a.glyphs.front().color.g == b.glyphs.front().color.g &&
             a.glyphs.back().x == b.glyphs.back().x;
    }
    EXPECT_FALSE(same);
  }
}
