/*
 * Opens real font faces through FreeTypeFont and checks advances, missing glyphs and the error for
 * a bad file.
 */
#include "engine/ui/freetype_font.h"

#include <gtest/gtest.h>

#include "engine/platform/exceptions.h"

namespace {

using engine::CharacterInfo;
using engine::FreeTypeFont;

TEST(FreeTypeFontTest, TheCjkFontGivesChineseCharactersAPositiveAdvance) {
  auto font = FreeTypeFont::Open();
  font->RequestCharactersInTexture(u"\u9605\u8BFB", 24);
  CharacterInfo info;
  ASSERT_TRUE(font->GetCharacterInfo(u'\u9605', 24, info));
  EXPECT_GT(info.advance, 0);
  CharacterInfo larger;
  // Size 48 was never requested, so the lookup must work without a prior request.
  ASSERT_TRUE(font->GetCharacterInfo(u'\u9605', 48, larger));
  EXPECT_GT(larger.advance, info.advance);
}

TEST(FreeTypeFontTest, HasNoInformationForCharactersTheFaceLacks) {
  auto font = FreeTypeFont::Open();
  CharacterInfo info;
  // U+E000 is a private use character. Size 0 fails even for an ordinary letter.
  EXPECT_FALSE(font->GetCharacterInfo(u'\uE000', 24, info));
  EXPECT_FALSE(font->GetCharacterInfo(u'a', 0, info));
}

TEST(FreeTypeFontTest, RefusesAFileThatIsNoFont) {
  EXPECT_THROW(FreeTypeFont::Open("/etc/hostname"), engine::IOException);
}

}  // namespace
