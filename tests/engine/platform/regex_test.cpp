/*
 * Checks that patterns in the .NET style behave as expected on UTF-8 subjects, and how bad
 * patterns and replacements are handled. A table drives the matching cases; the other tests read
 * the exception's text and compare whole replaced strings.
 */
#include "engine/platform/regex.h"

#include <gtest/gtest.h>

#include "engine/platform/exceptions.h"

namespace {

using engine::Regex;

TEST(RegexTest, MatchesLikeDotNetPatterns) {
  const struct {
    const char* name;
    const char* pattern;
    std::string subject;
    bool matches;
  } cases[] = {
      {"searchesAnywhere", "b+", "abbbc", true},
      {"anchorsComeFromThePattern", "^b+$", "abbbc", false},
      {"asciiDigits", R"(^\d+$)", "0123", true},
      {"digitsOfAnyScript", R"(^\d+$)", "\xD9\xA3\xD9\xA4", true},  // Arabic-Indic 3 and 4
      {"fullWidthDigits", R"(^\d+$)", "\xEF\xBC\x91", true},
      {"letterIsNoDigit", R"(^\d+$)", "12a", false},
      {"dollarBeforeFinalLineFeed", R"(^\d+$)", "12\n", true},
      {"utf16UnitEscape", R"(^[\u4e00-\u9fa5]+$)", "\xE4\xB8\xAD\xE6\x96\x87", true},
      {"utf16UnitEscapeRejects", R"(^[\u4e00-\u9fa5]+$)",
       "\xE4\xB8\xAD"
       "a",
       false},
      {"hyphenAfterClassEscape", R"(^[\w-\.]+$)", "a-b.c", true},
      {"hyphenAfterClassEscapeIsNoRange", R"(^[\w-\.]+$)", "a,b", false},
      {"hyphenBeforeClassEscape", R"(^[.-\d]+$)", "-.1", true},
      {"ordinaryRangeKept", R"(^[a-c]+$)", "abcd", false},
      {"bracketAsFirstMember", R"(^[]a]+$)", "]a", true},
      {"escapedBackslashBeforeU", R"(^\\u0041$)", "\\u0041", true},
      {"illFormedSubjectMatchesAsReplacement", "^a.b$",
       "a\xFF"
       "b",
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Regex(c.pattern).IsMatch(c.subject), c.matches);
  }
}

// "(unclosed" is 9 characters long, so offset 9 is its end, where the missing bracket is noticed.
TEST(RegexTest, InvalidPatternIsAnArgumentFailureNamingThePattern) {
  try {
    Regex("(unclosed");
    FAIL() << "no exception";
  } catch (const engine::ArgumentException& e) {
    EXPECT_NE(std::string(e.what()).find("(unclosed"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("offset 9"), std::string::npos) << e.what();
  }
}

// The literals are split because a \x escape would take a following "c" or "d" as a further hex
// digit.
TEST(RegexTest, ReplaceAllRemovesUnicodeSpaces) {
  // Blank, no-break space, ideographic space, tab and line feed.
  EXPECT_EQ(Regex(R"(\s)").ReplaceAll("a b\xC2\xA0"
                                      "c\xE3\x80\x80"
                                      "d\te\n",
                                      ""),
            "abcde");
  EXPECT_EQ(Regex(R"(\s)").ReplaceAll("", ""), "");
}

TEST(RegexTest, ReplaceAllGrowsPastTheSubjectAndInsertsGroups) {
  const std::string subject(100, 'x');
  // 100 characters become 300, so the result cannot fit in a buffer of the subject's size.
  EXPECT_EQ(Regex("(x)").ReplaceAll(subject, "$1$1-"), [] {
    std::string s;
    for (int i = 0; i < 100; ++i) s += "xx-";
    return s;
  }());
  // "$$" stands for one dollar sign: the two matches in "foo" give one each.
  EXPECT_EQ(Regex("o").ReplaceAll("foo", "$$"), "f$$");
}

}  // namespace
