/*
 * Checks how text is stored in and read back from PNG bytes, and how a sprite border written as
 * text is parsed. The PNG tests encode a tiny picture in memory, so they need no fixture files.
 * The border tests send one table through a single body that either compares four edges or
 * inspects the error. Where an error's wording is checked, it must name the source passed as the
 * last argument.
 */
#include "engine/resources/png_text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/exceptions.h"
#include "engine/render/png_file.h"
#include "engine/resources/picture_decoder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using engine::FindPngText;
using engine::WithPngText;
using testing::HasSubstr;

// Two RGBA pixels: opaque red, then blue with alpha 128, so a lost alpha would show when the
// decoded bytes are compared.
const engine::PixelData kPicture{2, 1, {255, 0, 0, 255, 0, 0, 255, 128}};

TEST(PngText, AddedTextIsFoundAndThePixelsStillDecode) {
  Bytes png = WithPngText(engine::EncodePng(kPicture), "SpriteBorder", "1 0 1 0", "p.png");
  png = WithPngText(png, "Other", "x", "p.png");
  EXPECT_EQ(FindPngText(png, "SpriteBorder", "p.png"), "1 0 1 0");
  EXPECT_EQ(FindPngText(png, "Other", "p.png"), "x");
  // "Sprite" is only the start of a stored keyword; a lookup that matched prefixes would return
  // the border text here.
  EXPECT_EQ(FindPngText(png, "Sprite", "p.png"), std::nullopt);
  EXPECT_EQ(engine::DecodePicture(png, "p.png").rgba, kPicture.rgba);
}

TEST(PngText, PlainPngHasNone) {
  EXPECT_EQ(FindPngText(engine::EncodePng(kPicture), "SpriteBorder", "p.png"), std::nullopt);
}

TEST(PngText, RefusesBytesThatAreNoPngOrCutChunks) {
  const Bytes png = engine::EncodePng(kPicture);
  // A PNG signature takes 8 bytes and the header chunk 25, so 40 bytes end 7 bytes into the next
  // chunk, before its length and type are complete.
  const std::vector<std::pair<Bytes, const char*>> cases = {
      {Bytes{'G', 'I', 'F', '8', '9', 'a'}, "not a PNG"},
      {Bytes(png.begin(), png.begin() + 40), "PNG chunks cut before the pixel data"},
  };
  for (const auto& [bytes, why] : cases) {
    try {
      FindPngText(bytes, "SpriteBorder", "p.png");
      ADD_FAILURE() << why;
    } catch (const engine::FormatException& e) {
      EXPECT_THAT(e.what(), HasSubstr(std::string("p.png: ") + why));
    }
  }
  EXPECT_THROW(WithPngText(Bytes{1, 2, 3}, "SpriteBorder", "", "p.png"), engine::FormatException);
}

TEST(PngText, RefusesKeywordsThePngFormatDoesNotAllow) {
  const Bytes png = engine::EncodePng(kPicture);
  for (const std::string& keyword : {std::string(), std::string(80, 'k'), std::string("a b")}) {
    EXPECT_THROW(WithPngText(png, keyword, "", "p.png"), engine::InvalidOperationException)
        << keyword;
  }
  // Together with the refused 80, this pins the longest keyword at 79 characters from both sides.
  EXPECT_NO_THROW(WithPngText(png, std::string(79, 'k'), "", "p.png"));
}

struct BorderCase {
  const char* name;
  const char* text;
  engine::SpriteBorder border;  // expected, when `why` is empty
  const char* why;
};

// A 20 x 10 picture.
const BorderCase kBorders[] = {
    {"FourEdges", "4 3 8 2", {4, 3, 8, 2}, ""},
    {"ExtraSpaces", "  4  3 8 2 ", {4, 3, 8, 2}, ""},
    {"Fractions", "1.5 0 0.5 0", {1.5f, 0, 0.5f, 0}, ""},
    {"EdgesFillingThePictureExactly", "8 4 12 6", {8, 4, 12, 6}, ""},
    {"WiderThanThePicture", "8 0 13 0", {}, "does not fit a picture of 20 x 10"},
    {"TallerThanThePicture", "0 5 0 6", {}, "does not fit a picture of 20 x 10"},
    {"Negative", "-1 0 0 0", {}, "has a negative or endless edge"},
    {"Endless", "inf 0 0 0", {}, "has a negative or endless edge"},
    {"ThreeNumbers", "1 2 3", {}, "is not four numbers"},
    {"FiveNumbers", "1 2 3 4 5", {}, "is not four numbers"},
    {"Words", "left bottom right top", {}, "is not four numbers"},
    {"Commas", "1,2,3,4", {}, "is not four numbers"},
    {"Empty", "", {}, "is not four numbers"},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BorderCase; otherwise parameters print as raw bytes.
void PrintTo(const BorderCase& border, std::ostream* out) {
  *out << border.name;
}

class SpriteBorderText : public testing::TestWithParam<BorderCase> {};

TEST_P(SpriteBorderText, ParsesOrRefusesNamingTheSource) {
  const BorderCase& c = GetParam();
  if (*c.why == '\0') {
    // The size must stay 20 x 10 because the table depends on it: 8 + 12 fills the width exactly
    // and passes, while 8 + 13 = 21 is refused.
    engine::SpriteBorder border = engine::ParseSpriteBorder(c.text, 20, 10, "panel.svg");
    EXPECT_FLOAT_EQ(border.left, c.border.left);
    EXPECT_FLOAT_EQ(border.bottom, c.border.bottom);
    EXPECT_FLOAT_EQ(border.right, c.border.right);
    EXPECT_FLOAT_EQ(border.top, c.border.top);
    return;
  }
  try {
    engine::ParseSpriteBorder(c.text, 20, 10, "panel.svg");
    FAIL() << "parsed";
  } catch (const engine::FormatException& e) {
    EXPECT_THAT(e.what(), HasSubstr("panel.svg: sprite border \"" + std::string(c.text) + "\""));
    EXPECT_THAT(e.what(), HasSubstr(c.why));
  }
}

INSTANTIATE_TEST_SUITE_P(PngText, SpriteBorderText, testing::ValuesIn(kBorders),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
