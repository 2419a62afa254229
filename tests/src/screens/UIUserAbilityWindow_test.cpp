/*
 * Checks the ability report: its progress bar, day labels, score, texts, milestone items, dressed
 * character and spoken line. The Store helpers put map, ability and bag records where the window
 * looks them up, and ShowReport then opens it. Map and ability records must both be stored before
 * the show, or the report stays closed. Tests that show it repeatedly leave through ToBack or
 * HideWindow between shows, since leaving also stops the speech and may continue the guide.
 */
#include "screens/collection/UIUserAbilityWindow.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "AfterReadingFixture.h"
#include "engine/resources/prefab_reader.h"
#include "engine/ui/outline.h"
#include "resources/RMaterial.h"

namespace {

using MessageData::MapDataJsonTypes::Item;
using MessageData::MapDataJsonTypes::Map;

// The shipped template's day colours: pumpkin and a dark stone, both readable on paper.
const engine::Color32 kReached{181, 80, 11, 255};
const engine::Color32 kAhead{110, 99, 88, 255};

// Levels 1 to 28, those in `milestones` awarding a wearable item beside an ordinary one.
void StoreMap(const std::string& userCurrent, const std::vector<int>& milestones) {
  std::vector<Map> levels;
  for (int task = 1; task <= 28; ++task) {
    Map level;
    level.task = std::to_string(task);
    Item plain;
    plain.isWear = "0";
    level.items = std::vector<Item>{plain};
    for (int milestone : milestones) {
      if (milestone != task) continue;
      Item wearable;
      wearable.isWear = "1";
      // A milestone level therefore holds two items, the ordinary one first, while other levels
      // hold just the ordinary one.
      level.items->push_back(wearable);
    }
    levels.push_back(level);
  }
  auto reply = std::make_shared<MessageData::MapData>();
  MessageData::MapDataJsonTypes::Data data;
  data.map = std::move(levels);
  data.userCurrent = userCurrent;
  data.userPosition = userCurrent;
  reply->data = std::move(data);
  Store<MapDataSetting>(reply);
}

// The defaults describe a complete report, so a test names just the part it varies. Passing
// nullopt for the ability leaves that field missing from the record.
void StoreAbility(const std::string& userCurrent, std::optional<std::string> ability = "80/100",
                  const std::vector<int>& milestones = {3, 7, 14, 21, 28}) {
  auto reply = std::make_shared<MessageData::UserAbilityData>();
  MessageData::UserAbilityDataJsonTypes::Data data;
  data.wordCount = "5200";
  data.ability = std::move(ability);
  data.userCurrent = userCurrent;
  std::vector<MessageData::UserAbilityDataJsonTypes::Map> entries;
  for (int task : milestones) {
    MessageData::UserAbilityDataJsonTypes::Map entry;
    // Ids follow the same 100 + level rule as StoreWearables: the milestone at level 7 has item
    // "107", and so does the bag's wearable for that level.
    entry.itemId = std::to_string(100 + task);
    entry.task = std::to_string(task);
    entries.push_back(entry);
  }
  data.map = std::move(entries);
  reply->data = std::move(data);
  Store<UserAbilityDataSetting>(reply);
}

// The shipped bag's wearable items.
void StoreWearables(const std::vector<int>& levels) {
  // The list opens with an ordinary item of level 1, which must not dress the character: at level
  // 5 the expected name is still "actor0".
  std::vector<MessageData::UserBagDataJsonTypes::Map> items{BagEntry(101, 1, false)};
  for (int level : levels) items.push_back(BagEntry(100 + level, level, true));
  StoreBag("1", items);
}

// Names the guide and the map as the other windows these tests meet, and fills the bag with a
// wearable for each usual milestone. A test that needs another bag stores its own over it.
class UserAbilityWindowTest : public AfterReadingTest {
 protected:
  UserAbilityWindowTest() : AfterReadingTest({"UIGuideWindow", "UIMainMapWindow"}) {
    StoreWearables({3, 7, 14, 21, 28});
  }

  UIUserAbilityWindow* ShowReport() { return Open<UIUserAbilityWindow>("UIUserAbilityWindow"); }

  static engine::Color32 LabelColour(const UIUserAbilityWindow& window, int i) {
    // Colours are compared as Color32, in whole bytes, so float rounding in the label's colour
    // cannot fail a match.
    return engine::Color32(window.days[static_cast<std::size_t>(i)]->color());
  }
  static engine::Color32 OutlineColour(const UIUserAbilityWindow& window, int i) {
    return engine::Color32(window.days[static_cast<std::size_t>(i)]
                               ->gameObject()
                               .GetComponent<engine::Outline>()
                               ->effectColor());
  }
};

const struct {
  const char* name;
  const char* userCurrent;
  // Five milestones leave four gaps of 1/4 each, and 0.02 is added once a milestone is reached.
  // Level 10 has passed two, so one gap gives 0.25 + 0.02 = 0.27. Before the first milestone the
  // bar is 0, and at the last it is exactly 1, without the extra 0.02.
  float progress;
  int reached;
} kProgressCases[] = {
    {"BetweenTheSecondAndTheThird", "10", 1.0f / 4 + 0.02f, 2},
    {"BeforeTheFirst", "2", 0, 0},
    {"AtTheFirst", "3", 0.02f, 1},
    {"AtTheSecond", "7", 0.27f, 2},
    {"AtTheLastTheBarIsFull", "28", 1, 5},
};

TEST_F(UserAbilityWindowTest, TheBarAndTheDayLabelsFollowTheMilestonesReached) {
  for (const auto& c : kProgressCases) {
    SCOPED_TRACE(c.name);
    StoreMap(c.userCurrent, {3, 7, 14, 21, 28});
    StoreAbility(c.userCurrent);
    UIUserAbilityWindow* window = ShowReport();
    ASSERT_NE(window, nullptr);
    EXPECT_NEAR(window->progress->value(), c.progress, 1e-5);
    ASSERT_EQ(window->days.size(), 5u);
    for (int i = 0; i < 5; ++i) {
      // Labels are in milestone order, so the first `reached` of them take the reached colour and
      // the rest the other; each outline must match its label.
      const engine::Color32 expected = i < c.reached ? kReached : kAhead;
      EXPECT_EQ(LabelColour(*window, i), expected) << "label " << i;
      EXPECT_EQ(OutlineColour(*window, i), expected) << "label " << i;
    }
    // Leaves and gives the window half a second to close, so the next row starts with a fresh
    // show.
    window->ToBack();
    StepFrames(1, 0.5);
  }
}

TEST_F(UserAbilityWindowTest, AReportWithoutDayColoursKeepsTheDefaults) {
  // The smallest prefab that holds the component, with no colour fields. It is read directly and
  // never shown, so the colours can come from nowhere but the component's own defaults.
  const std::string json =
      R"({"transform": {"type": "RectTransform"}, "components": [{"type": "UIUserAbilityWindow"}]})";
  std::unique_ptr<engine::GameObject> read = engine::ReadPrefab(
      {reinterpret_cast<const std::uint8_t*>(json.data()), json.size()}, "Prefabs/UI/Plain");
  const auto* window = read->GetComponent<UIUserAbilityWindow>();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->color0, (engine::Color32{183, 109, 38, 255}));
  EXPECT_EQ(window->color1, (engine::Color32{245, 176, 31, 255}));
}

// A single milestone has no gaps to divide the bar by, so the bar knows two states: level 6 leaves
// it empty and level 7 fills it.
TEST_F(UserAbilityWindowTest, ASingleMilestoneFillsTheBarOnceReached) {
  for (auto [current, progress] : {std::pair{"7", 1.0f}, std::pair{"6", 0.0f}}) {
    SCOPED_TRACE(current);
    StoreMap(current, {7});
    StoreAbility(current, "80/100", {7});
    EXPECT_FLOAT_EQ(ShowReport()->progress->value(), progress);
    manager.HideWindow("UIUserAbilityWindow");
    StepFrames(1, 0.5);
  }
}

TEST_F(UserAbilityWindowTest, TheCharacterWearsTheLatestWearableReached) {
  // With wearables at 7 and 14, level 10 picks 7 and level 14 picks 14, so the level itself counts
  // as reached. Level 5 is below both and falls back to "actor0".
  StoreWearables({7, 14});
  EXPECT_EQ(UIUserAbilityWindow::GetAnimName(10), "actor7");
  EXPECT_EQ(UIUserAbilityWindow::GetAnimName(14), "actor14");
  EXPECT_EQ(UIUserAbilityWindow::GetAnimName(5), "actor0");
  DataManager::Singleton()->Clear();
  EXPECT_EQ(UIUserAbilityWindow::GetAnimName(14), "actor0") << "no bag";
}

// Just a text with exactly one slash is reordered. In "abc/100" the first part counts as 0, the
// smaller number, hence "0/100"; texts with no slash or two are shown as they came.
const struct {
  const char* name;
  std::optional<std::string> ability;
  const char* shown;
} kScoreCases[] = {
    {"SmallerOverLarger", "100/80", "80/100"},
    {"AlreadyInOrder", "80/100", "80/100"},
    {"NotANumberCountsAsZero", "abc/100", "0/100"},
    {"NoSlash", "95", "95"},
    {"TwoSlashes", "1/2/3", "1/2/3"},
    {"MissingShowsZero", std::nullopt, "0"},
};

TEST_F(UserAbilityWindowTest, TheScoreShowsTheSmallerNumberOverTheLarger) {
  StoreMap("5", {3, 7, 14, 21, 28});
  for (const auto& c : kScoreCases) {
    SCOPED_TRACE(c.name);
    StoreAbility("5", c.ability);
    UIUserAbilityWindow* window = ShowReport();
    EXPECT_EQ(window->scoreText->text(), c.shown);
    manager.HideWindow("UIUserAbilityWindow");
    StepFrames(1, 0.5);
  }
}

TEST_F(UserAbilityWindowTest, TheTextsAndTheMilestoneItemsFollowTheRecords) {
  StoreMap("10", {3, 7, 14, 21, 28});
  // The two records disagree on purpose, 10 in the map and 7 here. The day text expects "10",
  // which shows that it follows the map record.
  StoreAbility("7");
  UIUserAbilityWindow* window = ShowReport();
  TextInfoConfig& texts = *TextInfoConfig::Singleton();
  EXPECT_EQ(window->dayText->text(),
            texts.GetText(TEXT_TYPE::TEXT_INFO_DAY_TEXT, std::vector<std::any>{std::string("10")}));
  EXPECT_EQ(window->wordsText->text(), texts.GetText(TEXT_TYPE::TEXT_INFO_READ_WORDS,
                                                     std::vector<std::any>{std::string("5200")}));
  ASSERT_EQ(window->items.size(), 5u);
  // A reached item has no material of its own, while those ahead get the shared "singlecolor2".
  EXPECT_FALSE(window->items[1]->material()) << "level 7 reached";
  // Asserted before the comparison, since two null materials would also be equal and hide a failed
  // load.
  ASSERT_TRUE(window->items[2]->material());
  EXPECT_EQ(window->items[2]->material(), RMaterial::Singleton()->Load("singlecolor2"));
  EXPECT_EQ(window->items[4]->material(), RMaterial::Singleton()->Load("singlecolor2"));
}

TEST_F(UserAbilityWindowTest, ASecondShowAtTheSameLevelKeepsTheCharacter) {
  StoreMap("10", {3, 7, 14, 21, 28});
  StoreAbility("10");
  UIUserAbilityWindow* window = ShowReport();
  ASSERT_EQ(window->animParent->childCount(), 1);
  // The address is kept because a rebuilt character would have the same name; the same address
  // proves it was left in place.
  engine::GameObject* character = &window->animParent->GetChild(0)->gameObject();
  EXPECT_EQ(character->name(), "actor7");
  window->ToBack();
  StepFrames(1, 0.5);

  ShowReport();
  ASSERT_EQ(window->animParent->childCount(), 1);
  EXPECT_EQ(&window->animParent->GetChild(0)->gameObject(), character);

  window->ToBack();
  // The map record stays at 10, so the change to "actor14" shows that the character follows the
  // ability record. The child count of 1 below shows that the old character is replaced, not
  // joined.
  StoreAbility("14");
  ShowReport();
  ASSERT_EQ(window->animParent->childCount(), 1);
  EXPECT_EQ(window->animParent->GetChild(0)->gameObject().name(), "actor14");
}

TEST_F(UserAbilityWindowTest, ALineStillBeingSpokenIsNotCutOff) {
  StoreMap("10", {3, 7, 14, 21, 28});
  StoreAbility("10");
  UIUserAbilityWindow* window = ShowReport();
  const std::string clip = window->strAudioName;
  ASSERT_FALSE(clip.empty());
  ASSERT_TRUE(AudioManager::Singleton()->IsPlay(clip));
  // A marker text put in by hand: while it stays, RandomTalk has not written a new line.
  window->userRandomText->SetText("还在说");

  window->RandomTalk();
  EXPECT_EQ(window->userRandomText->text(), "还在说");
  EXPECT_EQ(window->strAudioName, clip);
  EXPECT_TRUE(AudioManager::Singleton()->IsPlay(clip));

  window->ToBack();
  EXPECT_FALSE(AudioManager::Singleton()->IsPlay(clip)) << "leaving stops the line";
  // With the clip stopped, the same call is free to choose a line and overwrites the marker.
  window->RandomTalk();
  EXPECT_NE(window->userRandomText->text(), "还在说");
}

TEST_F(UserAbilityWindowTest, ALineWhoseClipCannotPlayIsStillShown) {
  TempDir talk;
  talk.WriteFile("talk.xml",
                 R"(<talk><item level="0" text="一起读书吧" audio="nosuchclip"/></talk>)");
  // The talk table is replaced by one whose single line names a clip that does not exist, so the
  // random choice has one possible result.
  TalkConfig::Singleton()->Clear();
  TalkConfig::Singleton()->ReInit(talk.path() + "/talk.xml");
  StoreMap("1", {3, 7, 14, 21, 28});
  StoreAbility("1");
  UIUserAbilityWindow* window = ShowReport();
  EXPECT_TRUE(manager.GetWindowActive("UIUserAbilityWindow"));
  EXPECT_EQ(window->userRandomText->text(), "一起读书吧");
  // The name of the failed clip is not kept, so the window does not take it for a line being
  // spoken.
  EXPECT_EQ(window->strAudioName, "");
}

TEST_F(UserAbilityWindowTest, LeavingContinuesTheGuideOnceWhenTheMapAsksForIt) {
  StoreMap("2", {3, 7, 14, 21, 28});
  StoreAbility("2");
  ShowReport()->ToBack();
  StepFrames(1, 0.5);
  EXPECT_FALSE(manager.GetWindowActive("UIGuideWindow")) << "the map did not ask";

  // The map raises this flag to ask for the guide. Leaving the report must open the guide with
  // step value 3 and lower the flag, so that a later leave does not open it again.
  MainMap()->bBagGuide = true;
  ShowReport()->ToBack();
  StepFrames(1, 0.5);
  EXPECT_FALSE(manager.GetWindowActive("UIUserAbilityWindow"));
  ASSERT_TRUE(manager.GetWindowActive("UIGuideWindow"));
  EXPECT_EQ(std::any_cast<std::int32_t>(StandIn("UIGuideWindow")->m_Param_), 3);
  EXPECT_FALSE(MainMap()->bBagGuide);
}

TEST_F(UserAbilityWindowTest, WithoutTheMapOrTheAbilityRecordTheReportStaysClosed) {
  StoreAbility("5");
  ShowReport();
  EXPECT_FALSE(manager.GetWindowActive("UIUserAbilityWindow"));
  // Clears the ability record before the map is stored, so each half of the test has exactly one
  // of the two records.
  DataManager::Singleton()->Clear();
  StoreMap("5", {3});
  ShowReport();
  EXPECT_FALSE(manager.GetWindowActive("UIUserAbilityWindow"));
}

}  // namespace
