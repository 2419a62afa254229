/*
 * Covers a mixed set of static helpers: pattern checks, bit access, digests, random numbers,
 * network state, colours, time scale, scene objects and lists. Plain functions are called
 * directly, and the ones that touch the scene run on the engine fixture. Random functions are
 * checked by properties over many draws, namely range, distinctness and coverage, as no seed is
 * fixed. Several tests settle how a bad request is answered, which differs by function: an
 * exception, an absent result, empty text or no action.
 */
#include "util/ToolsFunctions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/platform/exceptions.h"
#include "engine/platform/network_status.h"
#include "engine/scene/game_object.h"
#include "engine/time/time.h"
#include "support/engine_fixture.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

using engine::Color32;

TEST(ToolsFunctionsTest, NamesTheAndroidResourceFolder) {
  EXPECT_EQ(ToolsFunctions::GetPlatformDefines(), "Android");
}

// ---- patterns -----------------------------------------------------------------------------------

TEST(ToolsFunctionsPatternTest, ValidatesAddressesNumbersAndChinese) {
  const struct {
    const char* name;
    // A plain function pointer is enough because the four checks share one signature.
    bool (*test)(std::string_view);
    const char* text;
    // The whole text must match, with no trimming, so a leading blank or a twelfth digit fails.
    // Phone numbers are accepted with second digit 3 or 9 but not 2. The mail check refuses a
    // six-letter top-level domain, and the Chinese check refuses the full-width comma U+FF0C as
    // well as empty text.
    bool valid;
  } cases[] = {
      {"email", ToolsFunctions::IsEmailValid, "reader.one-2@mail.example.com", true},
      {"emailIpHost", ToolsFunctions::IsEmailValid, "a@[192.168.0.1]", true},
      {"emailWithoutDomainDot", ToolsFunctions::IsEmailValid, "a@localhost", false},
      {"emailWithBlank", ToolsFunctions::IsEmailValid, "a b@mail.com", false},
      {"emailLongTld", ToolsFunctions::IsEmailValid, "a@mail.museum", false},
      {"phone13", ToolsFunctions::IsPhoneNumberValid, "13812345678", true},
      {"phone19", ToolsFunctions::IsPhoneNumberValid, "19912345678", true},
      {"phone12", ToolsFunctions::IsPhoneNumberValid, "12812345678", false},
      {"phoneTwelveDigits", ToolsFunctions::IsPhoneNumberValid, "138123456789", false},
      {"phoneUntrimmed", ToolsFunctions::IsPhoneNumberValid, " 13812345678", false},
      {"chinese", ToolsFunctions::IsChinese, "\xE4\xB8\xAD\xE6\x96\x87", true},
      {"chineseWithLetter", ToolsFunctions::IsChinese,
       "\xE4\xB8\xAD"
       "a",
       false},
      {"chineseEmpty", ToolsFunctions::IsChinese, "", false},
      {"chinesePunctuation", ToolsFunctions::IsChinese, "\xEF\xBC\x8C", false},
      {"mixed", ToolsFunctions::IsChineseOrLetterOrNumber,
       "\xE4\xB8\xAD"
       "a9Z",
       true},
      {"mixedUnderscore", ToolsFunctions::IsChineseOrLetterOrNumber, "a_b", false},
  };
  for (const auto& c : cases) EXPECT_EQ(c.test(c.text), c.valid) << c.name;
}

// ---- bits and digests ---------------------------------------------------------------------------

TEST(ToolsFunctionsBitsTest, MaskIsTakenModulo32) {
  EXPECT_EQ(ToolsFunctions::GetIntSomeBit(0b100, 2), 1);
  EXPECT_EQ(ToolsFunctions::GetIntSomeBit(0b100, 1), 0);
  // 34 modulo 32 is 2, so this reads the same bit as the first line.
  EXPECT_EQ(ToolsFunctions::GetIntSomeBit(0b100, 34), 1);
  // The sign bit is reported as 1, not as -1.
  EXPECT_EQ(ToolsFunctions::GetIntSomeBit(-1, 31), 1);
  int value = 0;
  // Index 33 wraps to bit 1. The variable is changed in place and the new value is returned as
  // well, and the calls below build on it.
  EXPECT_EQ(ToolsFunctions::SetIntSomeBit(value, 33, true), 0b10);
  EXPECT_EQ(value, 0b10);
  // Bit 31 joins the bit set before. The constant is unsigned because it exceeds the int range,
  // hence the cast.
  EXPECT_EQ(ToolsFunctions::SetIntSomeBit(value, 31, true), static_cast<int>(0x80000002u));
  EXPECT_EQ(ToolsFunctions::SetIntSomeBit(value, 1, false), static_cast<int>(0x80000000u));
  EXPECT_EQ(value, static_cast<int>(0x80000000u));
}

TEST(ToolsFunctionsDigestTest, Md5OfAsciiBytesInLowerCase) {
  // Lower case here, whereas StringUtils::GetMd5Str gives the same digest in upper case.
  EXPECT_EQ(ToolsFunctions::GetStringMd5("abc"), "900150983cd24fb0d6963f7d28e17f72");
  // Each character outside ASCII, a surrogate pair included, counts as one "?".
  EXPECT_EQ(ToolsFunctions::GetStringMd5("a\xE4\xB8\xAD\xF0\x9F\x98\x80"),
            ToolsFunctions::GetStringMd5("a??"));
}

TEST(ToolsFunctionsDigestTest, MemoryHashRunsFromThePositionToTheEnd) {
  MemoryStream stream(std::vector<std::uint8_t>{'x', 'a', 'b', 'c'});
  // Skips the x, so the hash covers just abc. Hashing moves the position to the end, so a second
  // call without a reset would cover no bytes.
  stream.SetPosition(1);
  EXPECT_EQ(ToolsFunctions::GetMemoryFileHash(&stream), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(stream.Position(), 4u);
  EXPECT_EQ(ToolsFunctions::GetMemoryFileHash(nullptr), "");
}

TEST(ToolsFunctionsDigestTest, FileHashOfWhatCanBeRead) {
  TempDir dir;
  EXPECT_EQ(ToolsFunctions::GetFileHash(dir.WriteFile("abc.txt", "abc")),
            "900150983cd24fb0d6963f7d28e17f72");
  // An unreadable file gives empty text, where FileUtils::GenMd5Str throws.
  EXPECT_EQ(ToolsFunctions::GetFileHash(dir.Child("missing")), "");
}

// ---- arrays and random numbers ------------------------------------------------------------------

TEST(ToolsFunctionsArrayTest, MergesOrPassesTheOtherOneThrough) {
  using Array = std::vector<std::any>;
  // The second array is appended to the first. If one is absent the other comes back, and an
  // absent result means that both were absent.
  const std::optional<Array> merged = ToolsFunctions::MergerArray(Array{1, 2}, Array{3});
  ASSERT_TRUE(merged.has_value());
  ASSERT_EQ(merged->size(), 3u);
  EXPECT_EQ(std::any_cast<int>((*merged)[2]), 3);
  EXPECT_EQ(ToolsFunctions::MergerArray(std::nullopt, Array{7})->size(), 1u);
  EXPECT_EQ(ToolsFunctions::MergerArray(Array{7, 8}, std::nullopt)->size(), 2u);
  EXPECT_FALSE(ToolsFunctions::MergerArray(std::nullopt, std::nullopt).has_value());
}

TEST(ToolsFunctionsRandomTest, IntegersStayBelowTheExcludedMaximum) {
  std::set<int> seen;
  for (int i = 0; i < 300; ++i) {
    const int value = ToolsFunctions::GetRandom(0, 3);
    ASSERT_GE(value, 0);
    ASSERT_LT(value, 3);
    seen.insert(value);
  }
  // Coverage rests on chance, but with an even draw the odds of missing one of three values in 300
  // tries are below one in 10^50.
  EXPECT_EQ(seen.size(), 3u);
  // With equal bounds the bound itself is returned, although the maximum is otherwise excluded.
  EXPECT_EQ(ToolsFunctions::GetRandom(5, 5), 5);
  EXPECT_THROW(ToolsFunctions::GetRandom(2, 1), engine::ArgumentException);
}

TEST(ToolsFunctionsRandomTest, FloatsStayInTheirRange) {
  for (int i = 0; i < 300; ++i) {
    const float value = ToolsFunctions::GetRandom(-2.0f, 2.0f);
    ASSERT_GE(value, -2.0f);
    // The float overload may return its maximum, unlike the integer one.
    ASSERT_LE(value, 2.0f);
  }
  EXPECT_EQ(ToolsFunctions::GetRandom(1.5f, 1.5f), 1.5f);
}

TEST(ToolsFunctionsRandomTest, NoRepeatDrawsDistinctValuesOfTheRange) {
  for (int round = 0; round < 50; ++round) {
    // The arguments are minimum, maximum and count, and here the maximum belongs to the range.
    // Drawing 3 from 1 to 3 must yield each value once, in any order, hence the sort.
    std::optional<std::vector<int>> all = ToolsFunctions::GetNoRepeatRandom(1, 3, 3);
    ASSERT_TRUE(all.has_value());
    std::sort(all->begin(), all->end());
    ASSERT_EQ(*all, (std::vector<int>{1, 2, 3}));
  }
  const std::optional<std::vector<int>> some = ToolsFunctions::GetNoRepeatRandom(-5, 5, 4);
  ASSERT_TRUE(some.has_value());
  // A set drops duplicates, so its size of 4 proves the values distinct.
  EXPECT_EQ(std::set<int>(some->begin(), some->end()).size(), 4u);
  for (int value : *some) EXPECT_TRUE(value >= -5 && value <= 5) << value;
  // A range wider than memory could hold as a pool still works.
  const auto wide = ToolsFunctions::GetNoRepeatRandom(std::numeric_limits<int>::min(),
                                                      std::numeric_limits<int>::max(), 3);
  // The range holds 2^32 values, more than an int can count, so its size has to be computed in a
  // wider type.
  ASSERT_TRUE(wide.has_value());
  EXPECT_EQ(std::set<int>(wide->begin(), wide->end()).size(), 3u);
}

TEST(ToolsFunctionsRandomTest, NoRepeatRefusesImpossibleRequests) {
  // Too large a count, reversed bounds and a count of zero give an absent result, whereas
  // GetRandom throws for reversed bounds.
  EXPECT_FALSE(ToolsFunctions::GetNoRepeatRandom(1, 3, 4).has_value());
  EXPECT_FALSE(ToolsFunctions::GetNoRepeatRandom(3, 1, 1).has_value());
  EXPECT_FALSE(ToolsFunctions::GetNoRepeatRandom(1, 3, 0).has_value());
}

TEST(ToolsFunctionsRandomTest, GuidNumbersDiffer) {
  std::set<std::uint64_t> seen;
  for (int i = 0; i < 100; ++i) seen.insert(ToolsFunctions::GetGuidUI64());
  EXPECT_EQ(seen.size(), 100u);
}

// ---- network ------------------------------------------------------------------------------------

TEST(ToolsFunctionsNetworkTest, FollowsThePlatformReachability) {
  using engine::NetworkReachability;
  const struct {
    NetworkReachability reachability;
    bool connected;
    // Wifi is reported for the local network alone; a carrier connection counts as connected but
    // not as wifi.
    bool wifi;
  } cases[] = {
      {NetworkReachability::NotReachable, false, false},
      {NetworkReachability::ReachableViaCarrierDataNetwork, true, false},
      {NetworkReachability::ReachableViaLocalAreaNetwork, true, true},
  };
  for (const auto& c : cases) {
    engine::NetworkStatus::SetInternetReachability(c.reachability);
    EXPECT_EQ(ToolsFunctions::IsConnectNet(), c.connected);
    EXPECT_EQ(ToolsFunctions::IsWifiConnect(), c.wifi);
  }
}

// ---- colours ------------------------------------------------------------------------------------

TEST(ToolsFunctionsColorTest, ParsesSixAndEightDigitForms) {
  const struct {
    const char* text;
    // The prefix may be #, 0x or both. Six digits get the alpha 255, and with eight the last pair
    // is alpha, so CC gives 204. Shorter input is read as a number with leading zeros: "#abc" is
    // 0x000abc and gives 0, 0x0a, 0xbc, not the doubled digits of CSS.
    Color32 color;
  } cases[] = {
      {"#FF8800", {255, 136, 0, 255}},   {"#FF8800CC", {255, 136, 0, 204}},
      {"0xff8800", {255, 136, 0, 255}},  {"0x#12345678", {0x12, 0x34, 0x56, 0x78}},
      {"#abc", {0x00, 0x0a, 0xbc, 255}},
  };
  for (const auto& c : cases) EXPECT_EQ(ToolsFunctions::HexToColor(c.text), c.color) << c.text;
  EXPECT_THROW(ToolsFunctions::HexToColor("#GG0000"), engine::FormatException);
  // A prefix without digits is a format error, while ten digits are readable but exceed 32 bits
  // and count as overflow.
  EXPECT_THROW(ToolsFunctions::HexToColor("#"), engine::FormatException);
  EXPECT_THROW(ToolsFunctions::HexToColor("#FF8800CC00"), engine::OverflowException);
}

// ---- time scale and scene objects ---------------------------------------------------------------

class ToolsFunctionsSceneTest : public EngineTest {};

TEST_F(ToolsFunctionsSceneTest, TimeScaleSwitches) {
  // Zero comes first so that the reset has something to undo.
  ToolsFunctions::SetTimeScaleZero();
  EXPECT_EQ(ToolsFunctions::GetTimeScale(), 0.0f);
  ToolsFunctions::ResetTimeScale();
  EXPECT_EQ(ToolsFunctions::GetTimeScale(), 1.0f);
}

TEST_F(ToolsFunctionsSceneTest, SetLayerReachesEveryDescendantWhenAsked) {
  engine::GameObject* root = engine::GameObject::Create("root");
  // Passing the parent's transform builds a chain of three levels, deep enough to show that the
  // layer goes beyond direct children.
  engine::GameObject* child = engine::GameObject::Create("child", &root->transform());
  engine::GameObject* grandchild = engine::GameObject::Create("grandchild", &child->transform());
  ToolsFunctions::SetLayer(root, 5, false);
  EXPECT_EQ(root->layer(), 5);
  // Without the flag the child keeps its layer 0.
  EXPECT_EQ(child->layer(), 0);
  ToolsFunctions::SetLayer(root, 7, true);
  EXPECT_EQ(child->layer(), 7);
  EXPECT_EQ(grandchild->layer(), 7);
  // A null object throws here, whereas SetActive ignores it.
  EXPECT_THROW(ToolsFunctions::SetLayer(nullptr, 1, true), engine::NullReferenceException);
}

TEST_F(ToolsFunctionsSceneTest, SetActiveTakesAnObjectOrAnArrayOfThem) {
  engine::GameObject* a = engine::GameObject::Create("a");
  engine::GameObject* b = engine::GameObject::Create("b");
  ToolsFunctions::SetActive(a, false);
  EXPECT_FALSE(a->activeSelf());
  // The null entry is skipped and does not end the loop, so b behind it is still switched off.
  ToolsFunctions::SetActive(std::vector<engine::GameObject*>{a, nullptr, b}, false);
  EXPECT_FALSE(b->activeSelf());
  // A text is not looked up as an object name. This and the next two calls must change nothing,
  // which the last check confirms by finding the object still inactive.
  ToolsFunctions::SetActive(std::string("a"), true);
  ToolsFunctions::SetActive(std::any(), true);
  // The cast gives the null its pointer type; a bare nullptr would arrive as a different type.
  ToolsFunctions::SetActive(static_cast<engine::GameObject*>(nullptr), true);
  EXPECT_FALSE(a->activeSelf());
}

// ---- lists --------------------------------------------------------------------------------------

TEST(ToolsFunctionsListTest, EachElementOnItsOwnLine) {
  EXPECT_EQ(ToolsFunctions::ListToString(std::vector<int>{}), "");
  // The line end is CR LF and follows the last element too.
  EXPECT_EQ(ToolsFunctions::ListToString(std::vector<int>{1, -2}), "1\r\n-2\r\n");
  EXPECT_EQ(ToolsFunctions::ListToString(std::vector<std::string>{"a", "b"}), "a\r\nb\r\n");
  // An absent list gives the same empty text as a list without elements.
  EXPECT_EQ(ToolsFunctions::ListToString(std::optional<std::vector<int>>()), "");
}

}  // namespace
