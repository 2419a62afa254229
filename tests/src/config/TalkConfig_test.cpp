/*
 * Checks how talk lines are grouped by level, how a line is drawn from a group, and how a
 * character's level picks the groups to draw from. Draws are random, so the tests repeat them and
 * compare the set of audio names seen, which makes audio the mark of a line. Loading adds to the
 * lines already in the singleton, so Load clears them first, and a test calls ReInit directly when
 * it wants the older lines kept.
 */
#include "config/TalkConfig.h"

#include <gmock/gmock.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ConfigTest.h"

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using Names = std::set<std::string>;

namespace {

// Enough draws that each of up to four equally likely lines shows up, but for a chance of
// about 4 * (3/4)^200.
constexpr int kDraws = 200;

// A single null draw gives the empty set at once, so an expected non-empty set also proves that no
// draw came back null. Lines with equal audio would merge into one name, so tests that count lines
// give each its own.
template <class Pick>
Names DrawnAudio(Pick pick) {
  Names names;
  for (int i = 0; i < kDraws; ++i) {
    const TalkInfo* talk = pick();
    if (talk == nullptr) return {};
    names.insert(talk->audio);
  }
  return names;
}

// Draws from the one group with this key.
Names GroupAudio(std::int32_t key) {
  return DrawnAudio([key] { return TalkConfig::Singleton()->GetTalkInfo(key); });
}

// Draws by character level and leaves the choice of groups to GetRandomTalk.
Names ActorAudio(std::int32_t actorLevel) {
  return DrawnAudio([actorLevel] { return TalkConfig::Singleton()->GetRandomTalk(actorLevel); });
}

class TalkConfigTest : public ConfigTest {
 protected:
  // Without Clear, lines of earlier tests would stay in their groups and turn up in the draws.
  void Load(const std::string& xml) {
    TalkConfig::Singleton()->Clear();
    TalkConfig::Singleton()->ReInit(Write(xml));
  }
};

// Each audio name tells its group, and group -1 has two lines so that the draw within a group
// shows as well.
constexpr const char* kCharacterGroups = R"(<talk>
  <i level="0" text="a" audio="g0"/>
  <i level="-1" text="b" audio="m1a"/><i level="-1" text="c" audio="m1b"/>
  <i level="-2" text="d" audio="m2"/>
  <i level="-3" text="e" audio="m3"/>
</talk>)";

struct ActorCase {
  const char* name;
  std::int32_t actorLevel;
  Names audio;
};

// The cases sit on the edges of the bands: up to 1 gives group 0, 2 gives group -1, 3 to 6 gives
// -1 or -2, 7 to 14 gives -2, and from 15 on it is -3. Level 3 therefore has to show m1a and m1b
// from one group and m2 from the other.
const ActorCase kActorCases[] = {
    {"Negative", -4, {"g0"}},
    {"Zero", 0, {"g0"}},
    {"One", 1, {"g0"}},
    {"Two", 2, {"m1a", "m1b"}},
    {"Three", 3, {"m1a", "m1b", "m2"}},
    {"Six", 6, {"m1a", "m1b", "m2"}},
    {"Seven", 7, {"m2"}},
    {"Fourteen", 14, {"m2"}},
    {"Fifteen", 15, {"m3"}},
    {"Hundred", 100, {"m3"}},
};

class ActorTalkTest : public TalkConfigTest, public testing::WithParamInterface<ActorCase> {};

TEST_P(ActorTalkTest, CharacterLevelPicksItsGroups) {
  Load(kCharacterGroups);
  EXPECT_EQ(ActorAudio(GetParam().actorLevel), GetParam().audio);
}

INSTANTIATE_TEST_SUITE_P(Levels, ActorTalkTest, testing::ValuesIn(kActorCases),
                         [](const testing::TestParamInfo<ActorCase>& info) {
                           return std::string(info.param.name);
                         });

// Level 4 may use groups -1 and -2. With only -2 loaded, each draw must give m2 and none may be
// null. Level 2 has group -1 alone and so gets nothing, and the second load shows that group 0
// does not step in for missing groups.
TEST_F(TalkConfigTest, MiddleLevelsUseWhicheverOfTheirTwoGroupsExists) {
  Load(R"(<talk><i level="-2" text="d" audio="m2"/></talk>)");
  EXPECT_EQ(ActorAudio(4), Names{"m2"});
  EXPECT_EQ(TalkConfig::Singleton()->GetRandomTalk(2), nullptr);

  Load(R"(<talk><i level="0" text="a" audio="g0"/></talk>)");
  EXPECT_EQ(TalkConfig::Singleton()->GetRandomTalk(4), nullptr);
}

// The line of level 6 stands between those of level 5, so the group must be gathered over the
// whole file and not from neighbours only.
TEST_F(TalkConfigTest, EveryLineOfAGroupComesUp) {
  Load(R"(<talk><i level="5" text="a" audio="x"/><i level="5" text="b" audio="y"/>
          <i level="6" text="c" audio="other"/><i level="5" text="d" audio="z"/></talk>)");
  EXPECT_EQ(GroupAudio(5), (Names{"x", "y", "z"}));
  EXPECT_EQ(TalkConfig::Singleton()->GetTalkInfo(7), nullptr);
}

// Unlike guide content, talk text keeps its markers, blanks and backslash-n unconverted.
TEST_F(TalkConfigTest, LineIsStoredAsWritten) {
  Load(R"(<talk><i level="3" text="a #$b$# \n" audio="talk_3"/></talk>)");
  const TalkInfo* talk = TalkConfig::Singleton()->GetTalkInfo(3);
  ASSERT_NE(talk, nullptr);
  EXPECT_EQ(talk->level, 3);
  EXPECT_EQ(talk->text, "a #$b$# \\n");
  EXPECT_EQ(talk->audio, "talk_3");
}

TEST_F(TalkConfigTest, ReInitAddsToTheLoadedLines) {
  Load(R"(<talk><i level="1" text="a" audio="first"/></talk>)");
  TalkConfig::Singleton()->ReInit(Write(R"(<talk><i level="1" text="b" audio="second"/></talk>)"));
  EXPECT_EQ(GroupAudio(1), (Names{"first", "second"}));
}

struct BadTalkCase {
  const char* name;
  // No file at all when absent.
  std::optional<std::string> xml;
  // The group that the file's one line joins, and its text and audio; none when absent.
  std::optional<std::int32_t> group;
  std::string text;
  std::string audio;
  std::vector<std::string> errors;
  std::string failure;
};

// An empty level counts as -1 without an error, so its line joins a group that character levels
// draw from. A missing or non-numeric level counts as 0 and logs an error, which quotes the text
// it could not read: one, or nothing at all when the attribute is missing.
const BadTalkCase kBadTalkCases[] = {
    {"EmptyLevelJoinsGroupMinusOne",
     R"(<t><i level="" text="a" audio="new"/></t>)",
     -1,
     "a",
     "new",
     {},
     ""},
    {"NonNumericLevelJoinsGroupZero",
     R"(<t><i level="one" text="a" audio="new"/></t>)",
     0,
     "a",
     "new",
     {"StringToInt error from one"},
     ""},
    {"MissingLevelJoinsGroupZero",
     R"(<t><i text="a" audio="new"/></t>)",
     0,
     "a",
     "new",
     {"StringToInt error from "},
     ""},
    {"MissingTextAndAudioAreEmpty", R"(<t><i level="4"/></t>)", 4, "", "", {}, ""},
    {"EmptyRoot", "<t/>", std::nullopt, "", "", {}, "no entries"},
    {"MalformedXml",
     R"(<t><i level="4" text="a" audio="new"></t>)",
     std::nullopt,
     "",
     "",
     {},
     ".xml: malformed XML"},
    {"MissingFile", std::nullopt, std::nullopt, "", "", {}, "no root element"},
};

class BadTalkTest : public TalkConfigTest, public testing::WithParamInterface<BadTalkCase> {};

TEST_P(BadTalkTest, LoadsWhatItCanAndKeepsWhatWasLoaded) {
  const BadTalkCase& c = GetParam();
  // No case uses group 9, so this line shows whether the second load disturbed what was there.
  Load(R"(<talk><i level="9" text="kept" audio="kept"/></talk>)");
  capture.Clear();

  TalkConfig::Singleton()->ReInit(c.xml ? Write(*c.xml) : MissingFile());

  EXPECT_EQ(GroupAudio(9), Names{"kept"});
  if (c.group) {
    // One draw is enough, because Load emptied the table and the case's line is alone in its
    // group.
    const TalkInfo* talk = TalkConfig::Singleton()->GetTalkInfo(*c.group);
    ASSERT_NE(talk, nullptr);
    EXPECT_EQ(talk->level, *c.group);
    EXPECT_EQ(talk->text, c.text);
    EXPECT_EQ(talk->audio, c.audio);
  }
  EXPECT_EQ(Errors(), c.errors);
  if (c.failure.empty()) {
    EXPECT_THAT(Exceptions(), IsEmpty());
  } else {
    EXPECT_THAT(Exceptions(), ElementsAre(HasSubstr(c.failure)));
  }
}

INSTANTIATE_TEST_SUITE_P(Files, BadTalkTest, testing::ValuesIn(kBadTalkCases),
                         [](const testing::TestParamInfo<BadTalkCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
