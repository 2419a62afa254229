/*
 * Checks that the fixed-advance font returns set widths and logs the texture requests made to it.
 */
#include "engine/ui/font.h"

#include <gtest/gtest.h>

namespace {

TEST(FixedAdvanceFontTest, AdvancesBySizeExceptForCharactersWithoutInfo) {
  engine::FixedAdvanceFont font(10);
  // The override holds for size 24 alone: size 12 still gets the constructor's 10. A character
  // marked as having no info fails even at size 24.
  font.SetAdvance(24, 30);
  font.SetNoInfo(u'\n');
  engine::CharacterInfo info;
  ASSERT_TRUE(font.GetCharacterInfo(u'a', 12, info));
  EXPECT_EQ(info.advance, 10);
  ASSERT_TRUE(font.GetCharacterInfo(u'\u4E2D', 24, info));
  EXPECT_EQ(info.advance, 30);
  EXPECT_FALSE(font.GetCharacterInfo(u'\n', 24, info));
}

TEST(FixedAdvanceFontTest, RecordsRequests) {
  engine::FixedAdvanceFont font(10);
  font.RequestCharactersInTexture(u"ab", 20);
  ASSERT_EQ(font.requests().size(), 1u);
  EXPECT_EQ(font.requests()[0].text, u"ab");
  EXPECT_EQ(font.requests()[0].size, 20);
}

}  // namespace
