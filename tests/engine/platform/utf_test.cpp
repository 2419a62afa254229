/*
 * Checks the conversions between UTF-8 and UTF-16, where U+FFFD takes the place of ill-formed
 * input. Two tables cover one direction each, and validity and sanitizing are checked along with
 * decoding. A last test sends the code points at the edges of the encoded lengths through both
 * directions.
 */
#include "engine/platform/utf.h"

#include <gtest/gtest.h>

namespace {

using engine::IsValidUtf8;
using engine::SanitizeUtf8;
using engine::Utf16ToUtf8;
using engine::Utf8ToUtf16;

// A sequence that starts well but is cut short gives one replacement: E4 B8 becomes a single
// U+FFFD. Bytes that cannot form a valid start together give one each, so C0 80 gives two and ED
// A0 80 three.
const struct {
  const char* name;
  std::string utf8;
  std::u16string utf16;
  bool valid;
} kUtf8Cases[] = {
    {"ascii", "abc", u"abc", true},
    {"cjk", "\xE4\xB8\xAD\xE6\x96\x87", u"\u4E2D\u6587", true},
    {"emojiBecomesPair", "\xF0\x9F\x98\x80", u"\xD83D\xDE00", true},
    {"spelledReplacementIsValid", "\xEF\xBF\xBD", u"\uFFFD", true},
    {"loneContinuation", "a\x80z", u"a\uFFFDz", false},
    {"truncatedAtEnd", "a\xE4\xB8", u"a\uFFFD", false},
    {"truncatedBeforeAscii", "\xE4\xB8z", u"\uFFFDz", false},
    {"overlongTwoBytes", "\xC0\x80", u"\uFFFD\uFFFD", false},
    {"overlongThreeBytes", "\xE0\x80\x80", u"\uFFFD\uFFFD\uFFFD", false},
    {"encodedSurrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD", false},
    {"beyondLastCodePoint", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD", false},
    {"invalidLeadByte", "\xFF", u"\uFFFD", false},
};

TEST(Utf8ToUtf16Test, DecodesAndReplacesEachIllFormedSubsequence) {
  for (const auto& c : kUtf8Cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16);
    EXPECT_EQ(IsValidUtf8(c.utf8), c.valid);
    // Sanitizing must equal decoding with replacements and encoding the result again.
    EXPECT_EQ(SanitizeUtf8(c.utf8), Utf16ToUtf8(c.utf16));
  }
}

const struct {
  const char* name;
  std::u16string utf16;
  std::string utf8;
} kUtf16Cases[] = {
    {"pair", u"\xD83D\xDE00", "\xF0\x9F\x98\x80"},
    {"twoByteForm", u"\u00E9", "\xC3\xA9"},
    {"loneHigh", u"a\xD83Dz", "a\xEF\xBF\xBDz"},
    {"loneHighAtEnd", u"a\xD83D", "a\xEF\xBF\xBD"},
    {"loneLow", u"\xDE00", "\xEF\xBF\xBD"},
    {"reversedPair", u"\xDE00\xD83D", "\xEF\xBF\xBD\xEF\xBF\xBD"},
};

TEST(Utf16ToUtf8Test, EncodesAndReplacesUnpairedSurrogates) {
  for (const auto& c : kUtf16Cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Utf16ToUtf8(c.utf16), c.utf8);
  }
}

TEST(Utf8ToUtf16Test, RoundTripsEveryScalarValueBoundary) {
  // The encoded length grows after 7F, 7FF and FFFF; D7FF and E000 are the neighbours of the
  // surrogate range.
  for (char32_t cp :
       {0x7FU, 0x80U, 0x7FFU, 0x800U, 0xD7FFU, 0xE000U, 0xFFFFU, 0x10000U, 0x10FFFFU}) {
    std::u16string one;
    if (cp < 0x10000) {
      one = std::u16string(1, static_cast<char16_t>(cp));
    } else {
      // For 10FFFF the remainder is FFFFF, whose upper and lower ten bits are both 3FF, giving the
      // pair DBFF DFFF.
      one = {static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)),
             static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF))};
    }
    const std::string utf8 = Utf16ToUtf8(one);
    EXPECT_TRUE(IsValidUtf8(utf8)) << std::hex << static_cast<std::uint32_t>(cp);
    EXPECT_EQ(Utf8ToUtf16(utf8), one) << std::hex << static_cast<std::uint32_t>(cp);
  }
}

}  // namespace
