/*
 * Pins down the text helpers: builders, number parsing, splitting and templates, classification,
 * encodings, value formatting and line breaking. Most tests are tables whose cases carry a name
 * that is printed on failure. Integer and floating-point parsing has three outcomes: a value, an
 * invalid marker for empty text, or zero plus one error log entry. Those tests therefore run on
 * the engine fixture with a log capture. Layout is tested with a fake font of known advances, so
 * the expected widths can be worked out by hand.
 */
#include "util/StringUtils.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "core/Global.h"
#include "engine/platform/exceptions.h"
#include "engine/ui/font.h"
#include "support/engine_fixture.h"
#include "support/log_capture.h"

namespace {

using engine::LogType;

// ---- builders -----------------------------------------------------------------------------------

TEST(StringUtilsBuildersTest, WrapTheirPieces) {
  const struct {
    const char* name;
    // GetColor accepts any value and puts its text form between the tags, so an absent value
    // leaves them with nothing in between. GetBracketsText changes its bracket with the number of
    // arguments: two give "(3/10)", one gives "[tag]".
    std::string result;
    std::string expected;
  } cases[] = {
      {"color", StringUtils::GetColor("abc", "ff0000"), "[ff0000]abc[-]"},
      {"colorOfNumber", StringUtils::GetColor(12, "red"), "[red]12[-]"},
      {"colorOfAbsent", StringUtils::GetColor(std::any(), "red"), "[red][-]"},
      {"brace", StringUtils::GetBraceText("x"), "(x)"},
      {"percent", StringUtils::GetPerText("50"), "50%"},
      {"bracketsOfTexts", StringUtils::GetBracketsText("3", "10"), "(3/10)"},
      {"bracketsOfNumbers", StringUtils::GetBracketsText(-3, 10), "(-3/10)"},
      {"squareBrackets", StringUtils::GetBracketsText("tag"), "[tag]"},
      {"divideOfTexts", StringUtils::GetDivideText("3", "10"), "3/10"},
      {"divideOfNumbers", StringUtils::GetDivideText(3, 10), "3/10"},
      {"colon", StringUtils::GetColonText("Lv", "5"), "Lv:5"},
      {"add", StringUtils::AddText("a", "b"), "ab"},
      {"link", StringUtils::LinkText({"a", "", "b", "c"}), "abc"},
      {"linkNothing", StringUtils::LinkText({}), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(c.result, c.expected) << c.name;
}

// ---- conversions --------------------------------------------------------------------------------

// Conversions that fail log through the log manager, which lives in the scene.
class StringUtilsConversionTest : public EngineTest {
 protected:
  std::vector<std::string> Errors() const { return log_.texts(LogType::Error); }
  // As a member of the derived class it is constructed after the EngineTest base and destroyed
  // before it.
  LogCapture log_;
};

TEST_F(StringUtilsConversionTest, IntegersParseWithBlanksAndSign) {
  // Blanks, tabs and newlines around the number are ignored, a plus sign is allowed, and leading
  // zeros do not switch to octal. Both ends of the 32-bit range must parse.
  const struct {
    const char* text;
    std::int32_t value;
  } cases[] = {
      {"42", 42},
      {" 42 ", 42},
      {"\t-7\n", -7},
      {"+5", 5},
      {"007", 7},
      {"2147483647", 2147483647},
      {"-2147483648", std::numeric_limits<std::int32_t>::min()},
      {"-0", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(StringUtils::StringToInt(c.text), c.value) << c.text;
  EXPECT_TRUE(Errors().empty());
}

TEST_F(StringUtilsConversionTest, EmptyTextGivesTheInvalidMarkerSilently) {
  // Empty text is no error: it gives the type's invalid marker and logs nothing, which sets it
  // apart from the unparsable texts in the next test.
  EXPECT_EQ(StringUtils::StringToInt(""), Global::INVALID_INT);
  EXPECT_EQ(StringUtils::StringToUInt(""), Global::INVALID_UINT);
  EXPECT_EQ(StringUtils::StringToLong(""), Global::INVALID_LONG);
  EXPECT_EQ(StringUtils::StringToULong(""), Global::INVALID_ULONG);
  EXPECT_EQ(StringUtils::StringToFloat(""), Global::INVALID_FLOAT);
  EXPECT_EQ(StringUtils::StringToDouble(""), -1.0);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(StringUtilsConversionTest, UnparsableTextLogsItsConversionAndGivesZero) {
  const struct {
    const char* name;
    // Widening to double lets conversions with different return types share one table. That loses
    // nothing here, as the result is compared with zero alone.
    std::function<double()> convert;
    // The log line quotes the text as it was passed, before trimming. A single blank therefore
    // leaves two blanks at the end of the line, and an absent text leaves one.
    std::string line;
  } cases[] = {
      {"trailingLetter", [] { return StringUtils::StringToInt("12a"); },
       "StringToInt error from 12a"},
      {"absent", [] { return StringUtils::StringToInt(std::nullopt); }, "StringToInt error from "},
      {"blanksOnly", [] { return StringUtils::StringToInt(" "); }, "StringToInt error from  "},
      {"loneSign", [] { return StringUtils::StringToInt("-"); }, "StringToInt error from -"},
      {"intOverflow", [] { return StringUtils::StringToInt("2147483648"); },
       "StringToInt error from 2147483648"},
      {"decimalIsNoInt", [] { return StringUtils::StringToInt("1.5"); },
       "StringToInt error from 1.5"},
      {"negativeUInt", [] { return StringUtils::StringToUInt("-1"); },
       "StringToUInt error from -1"},
      {"longOverflow", [] { return StringUtils::StringToLong("9223372036854775808"); },
       "StringToLong error from 9223372036854775808"},
      {"ulongOverflow", [] { return StringUtils::StringToULong("18446744073709551616"); },
       "StringToULong error from 18446744073709551616"},
      {"floatWord", [] { return StringUtils::StringToFloat("abc"); },
       "StringToFloat error from abc"},
      {"floatOverflow", [] { return StringUtils::StringToFloat("1e39"); },
       "StringToFloat error from 1e39"},
      {"doubleInfinity", [] { return StringUtils::StringToDouble("inf"); },
       "StringToDouble error from inf"},
      {"doubleBareExponent", [] { return StringUtils::StringToDouble("1e"); },
       "StringToDouble error from 1e"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Drops the entries of the previous case, so the comparison below also proves that a failure
    // logs exactly one line.
    log_.Clear();
    EXPECT_EQ(c.convert(), 0);
    EXPECT_EQ(Errors(), std::vector<std::string>{c.line});
  }
}

TEST_F(StringUtilsConversionTest, WideAndFloatingValuesParse) {
  // 4294967295 is the largest 32-bit unsigned value. A minus sign is refused for -1 but accepted
  // for -0, whose value fits.
  EXPECT_EQ(StringUtils::StringToUInt("4294967295"), 4294967295u);
  EXPECT_EQ(StringUtils::StringToUInt("-0"), 0u);
  EXPECT_EQ(StringUtils::StringToLong("-9223372036854775808"),
            std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(StringUtils::StringToULong("18446744073709551615"),
            std::numeric_limits<std::uint64_t>::max());
  EXPECT_FLOAT_EQ(StringUtils::StringToFloat(" 1.5 "), 1.5f);
  // Digits may be missing on one side of the decimal point, as here and in "3." below.
  EXPECT_FLOAT_EQ(StringUtils::StringToFloat("-.5"), -0.5f);
  EXPECT_FLOAT_EQ(StringUtils::StringToFloat("3."), 3.0f);
  EXPECT_DOUBLE_EQ(StringUtils::StringToDouble("+2.5e-3"), 0.0025);
  EXPECT_DOUBLE_EQ(StringUtils::StringToDouble("1E3"), 1000.0);
  EXPECT_TRUE(Errors().empty());
}

TEST(StringUtilsBoolTest, AcceptsTrueAndFalseOnly) {
  // Case and surrounding blanks do not matter, and empty or absent text means false.
  EXPECT_TRUE(StringUtils::StringToBool(" TRUE "));
  EXPECT_TRUE(StringUtils::StringToBool("true"));
  EXPECT_FALSE(StringUtils::StringToBool("False"));
  EXPECT_FALSE(StringUtils::StringToBool(""));
  EXPECT_FALSE(StringUtils::StringToBool(std::nullopt));
  // Unlike the number conversions, this one throws on other texts instead of logging, and "1" does
  // not count as true.
  EXPECT_THROW(StringUtils::StringToBool("1"), engine::FormatException);
  EXPECT_THROW(StringUtils::StringToBool("yes"), engine::FormatException);
}

TEST(StringUtilsVector3Test, ReadsThreeCommaSeparatedNumbers) {
  // Each part may carry blanks, a sign and an exponent, so 3e1 gives 30.
  EXPECT_EQ(StringUtils::StringToVector3("1, -2.5,3e1"), engine::Vector3(1, -2.5f, 30));
  EXPECT_EQ(StringUtils::StringToVector3(""), engine::Vector3::zero());
  // A wrong number of parts gives the zero vector without an exception.
  EXPECT_EQ(StringUtils::StringToVector3("1,2"), engine::Vector3::zero());
  EXPECT_EQ(StringUtils::StringToVector3("1,2,3,4"), engine::Vector3::zero());
  EXPECT_THROW(StringUtils::StringToVector3("1,x,3"), engine::FormatException);
  // The empty middle still counts as a part. The count of three is right, so this fails as an
  // unreadable number and throws, unlike "1,2".
  EXPECT_THROW(StringUtils::StringToVector3("1,,3"), engine::FormatException);
}

// ---- splitting and templates --------------------------------------------------------------------

TEST(StringUtilsSplitTest, SplitsAtEveryOccurrenceKeepingEmptyParts) {
  using Parts = std::vector<std::string>;
  const struct {
    const char* source;
    const char* separator;
    // The parts are one more than the separators found, so "," alone gives two empty texts. A
    // separator of several characters matches as a whole, which leaves the single colon in "b:c".
    // An empty separator does not split.
    Parts parts;
  } cases[] = {
      {"abc", ",", {"abc"}},          {",", ",", {"", ""}}, {"a,,b,", ",", {"a", "", "b", ""}},
      {"a::b:c", "::", {"a", "b:c"}}, {"", ",", {""}},      {"a,b", "", {"a,b"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(StringUtils::StringSplit(c.source, c.separator), c.parts) << c.source;
}

TEST(StringUtilsFormatTest, ReplacesNumberedPlaceholders) {
  // Ten values are needed to reach a two-digit placeholder.
  const std::vector<std::any> ten = {std::string("one"), 2, 3, 4, 5, 6, 7, 8, 9,
                                     std::string("ten")};
  const struct {
    const char* name;
    // Replacement runs from the highest number down. Starting with %1 would turn "%10" into
    // "one0". A side effect is that an inserted text is scanned again for lower numbers: "%2"
    // becomes "%1" and then "one". Placeholders with an absent or missing parameter stay in the
    // text.
    std::string result;
    std::string expected;
  } cases[] = {
      {"highBeforeLow", StringUtils::FormatString("%1/%10", ten), "one/ten"},
      {"repeatedAndMixed", StringUtils::FormatString("%2-%1-%2", {"a", 7}), "7-a-7"},
      {"textList", StringUtils::FormatString("%1 %2", std::vector<std::string>{"x", "y"}), "x y"},
      {"absentTemplate", StringUtils::FormatString(std::nullopt, {"a"}), ""},
      {"emptyTemplate", StringUtils::FormatString("", {"a"}), ""},
      {"absentParameterStays", StringUtils::FormatString("%1 %2", {std::any(), "b"}), "%1 b"},
      {"missingParameterStays", StringUtils::FormatString("%1 %3", {"a"}), "a %3"},
      {"parameterHoldingALowerPlaceholder", StringUtils::FormatString("%2", {"one", "%1"}), "one"},
      {"boolAndFloat", StringUtils::FormatString("%1 %2", {true, 0.5}), "True 0.5"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.result, c.expected) << c.name;
}

TEST(StringUtilsMarkupTest, TranslatesDialogAndConfigurationMarkup) {
  // &n becomes a line break and &r a space.
  EXPECT_EQ(StringUtils::TransformString("a&nb&rc"), "a\nb c");
  // #$ and $# stand for the angle brackets, while the single # of the colour value is kept.
  EXPECT_EQ(StringUtils::GetTargetStr("#$color=#ff0000$#red#$/color$#"),
            "<color=#ff0000>red</color>");
  // An ordinary space turns into the no-break space U+00A0.
  EXPECT_EQ(StringUtils::GetTargetStr("a b"), "a\u00A0b");
  // The input holds a backslash and the letter n as two characters, which become one line break.
  EXPECT_EQ(StringUtils::GetTargetStr("line\\nnext"), "line\nnext");
}

// ---- tests and encodings ------------------------------------------------------------------------

TEST(StringUtilsTestsTest, ClassifyTexts) {
  EXPECT_TRUE(StringUtils::IsNumber("0123"));
  EXPECT_TRUE(StringUtils::IsNumber("\xD9\xA3"));  // Arabic-Indic three
  // IsNumber accepts digits alone, so a sign makes it false.
  EXPECT_FALSE(StringUtils::IsNumber("-1"));
  EXPECT_FALSE(StringUtils::IsNumber(""));
  EXPECT_FALSE(StringUtils::IsNumber(std::nullopt));
  EXPECT_TRUE(StringUtils::IsValidTabString("0"));
  EXPECT_FALSE(StringUtils::IsValidTabString("-1"));
  EXPECT_FALSE(StringUtils::IsValidTabString(""));
  EXPECT_FALSE(StringUtils::IsValidTabString(std::nullopt));
  // IsInt checks for an optional sign followed by any number of digits, including none. True is
  // therefore no promise that StringToInt gets a number: "-" passes here but is logged there and
  // gives 0.
  EXPECT_TRUE(StringUtils::IsInt(""));
  EXPECT_TRUE(StringUtils::IsInt("-"));
  EXPECT_TRUE(StringUtils::IsInt("+12"));
  EXPECT_FALSE(StringUtils::IsInt("1+2"));
  EXPECT_FALSE(StringUtils::IsInt(" 1"));
}

TEST(StringUtilsEncodingTest, DigestsAndBase64) {
  EXPECT_EQ(StringUtils::GetMd5Str("abc"), "900150983CD24FB0D6963F7D28E17F72");
  // The decimal text is encoded, not the bytes of the integer: 123 becomes the three characters
  // "123" and then MTIz. The two characters of -5 need one padding sign.
  EXPECT_EQ(StringUtils::IntToBase64String(123), "MTIz");
  EXPECT_EQ(StringUtils::IntToBase64String(-5), "LTU=");
  EXPECT_EQ(StringUtils::Base64StringToInt("MTIz"), 123);
  // E3 80 80 is the ideographic space U+3000, which goes along with blanks, tabs and line breaks.
  // The d stands in a literal of its own because it is a hex digit and would extend the escape
  // before it.
  EXPECT_EQ(StringUtils::RemoveStringBlankSpace(" a b\t\nc\xE3\x80\x80"
                                                "d"),
            "abcd");
}

class StringUtilsBase64LogTest : public EngineTest {
 protected:
  LogCapture log_;
};

TEST_F(StringUtilsBase64LogTest, UndecodableTextGivesZero) {
  // Text that is not Base64 gives 0 without a log entry, so the log tells it apart from text that
  // decodes to something other than a number.
  EXPECT_EQ(StringUtils::Base64StringToInt("not base64!"), 0);
  EXPECT_TRUE(log_.texts(LogType::Error).empty());
  // Decodes to "abc", which the integer conversion refuses (and logs).
  EXPECT_EQ(StringUtils::Base64StringToInt("YWJj"), 0);
  EXPECT_EQ(log_.texts(LogType::Error), std::vector<std::string>{"StringToInt error from abc"});
}

TEST(StringUtilsObjectToStringTest, GivesEachValueItsTextForm) {
  const struct {
    const char* name;
    // A std::any made from a literal holds a const char*, a different type from std::string, so
    // both forms need a case. Floating values use the shortest text that reads back the same,
    // which gives 0.1 for 0.1f too. The exponent form appears for 0.00001 but not for 0.0001, and
    // at the upper end for 1e15.
    std::any value;
    std::string text;
  } cases[] = {
      {"absent", std::any(), ""},
      {"text", std::string("abc"), "abc"},
      {"literal", "lit", "lit"},
      {"negative", -12, "-12"},
      {"unsigned64", std::uint64_t{18446744073709551615u}, "18446744073709551615"},
      {"true", true, "True"},
      {"double", 0.1, "0.1"},
      {"float", 0.1f, "0.1"},
      {"integralDouble", 100.0, "100"},
      {"smallDouble", 0.0001, "0.0001"},
      {"tinyDouble", 0.00001, "1E-05"},
      {"largeDouble", 1e15, "1E+15"},
      {"negativeFraction", -2.5, "-2.5"},
  };
  for (const auto& c : cases) EXPECT_EQ(StringUtils::ObjectToString(c.value), c.text) << c.name;
  // A type without a text form throws instead of giving empty text.
  EXPECT_THROW(StringUtils::ObjectToString(std::vector<int>{}), engine::ArgumentException);
}

// ---- layout -------------------------------------------------------------------------------------

TEST(StringUtilsLayoutTest, LengthAddsAdvancesOfCharactersWithInfo) {
  engine::FixedAdvanceFont font(10);
  // Characters are 16 pixels wide at size 20 from here on.
  font.SetAdvance(20, 16);
  font.SetNoInfo(u'\n');
  // Three characters of 16 pixels make 48; the line break has no character info and adds nothing.
  EXPECT_EQ(StringUtils::GetStringLengthInText("ab\n\xE4\xB8\xAD", font, 20), 48);
  // The font must be asked once for the whole text, in UTF-16 and at the measured size, not once
  // per character.
  ASSERT_EQ(font.requests().size(), 1u);
  EXPECT_EQ(font.requests()[0].text, u"ab\n\u4E2D");
  EXPECT_EQ(font.requests()[0].size, 20);
}

// Every character is 10 pixels wide at size 20.
class StringUtilsTrueLineTest : public testing::Test {
 protected:
  // Fixes the size at 20, so a case varies just width and text.
  std::string Lay(float width, const std::string& text) const {
    return StringUtils::GetTrueLineString(font_, 20, width, text);
  }
  engine::FixedAdvanceFont font_{10};
};

TEST_F(StringUtilsTrueLineTest, PlacesOneBreakBeforeAWrappedMark) {
  const struct {
    const char* name;
    float width;
    std::string text;
    // A break is inserted when a punctuation mark or bracket sits at or after the first
    // overflowing character. With the mark on the overflow, as in "abcd，ef", the break goes one
    // character before it. With the mark further on, it goes two before: in "abcdefg。h" the mark
    // has index 7 and the break lands at 5. If that place holds an opening bracket, it moves back
    // past the whole run. For 40.9 the limit becomes 40, which d reaches, so d already overflows.
    std::string expected;
  } cases[] = {
      {"fits", 50, "abcde", "abcde"},
      {"negativeWidth", -1, "abcdef", "abcdef"},
      // 4 characters fit below 45 pixels; "，" follows the overflowing "e".
      {"punctuationAfterOverflow", 45, "abcde，f", "abc\nde，f"},
      {"punctuationAtOverflow", 45, "abcd，ef", "abc\nd，ef"},
      {"bracketWalksBackOverBrackets", 45, "a((（b)", "a\n((（b)"},
      {"bracketAtOverflow", 45, "abcd(ef)", "abc\nd(ef)"},
      {"plainOverflowIsLeftToWrapping", 45, "abcdefgh", "abcdefgh"},
      {"laterMarkCounts", 45, "abcdefg。h", "abcde\nfg。h"},
      {"firstCharacterDoesNotFit", 5, "a，b", "a，b"},
      {"fractionalWidthRoundsDown", 40.9f, "abcd，e", "ab\ncd，e"},
  };
  for (const auto& c : cases) EXPECT_EQ(Lay(c.width, c.text), c.expected) << c.name;
}

TEST_F(StringUtilsTrueLineTest, BracketWalkStopsAtTheSecondCharacter) {
  // Three brackets fit into 35 pixels and the fourth overflows. Walking back over the brackets
  // would reach the start of the text, but it stops at index 1, so the first line keeps one
  // character.
  EXPECT_EQ(Lay(35, "(((((a"), "(\n((((a");
}

}  // namespace
