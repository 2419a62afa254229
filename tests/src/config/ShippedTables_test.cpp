/*
 * Loads the real tables through Init instead of files written by the test, so it checks the
 * shipped data as much as the loaders. The first test loads the four tables in turn and expects no
 * exception, no error and just the two address lines. The others load one table each and check
 * that the texts, dialog, talk groups and guide chains named here exist and are filled in.
 * Changing a shipped table can therefore fail these tests with no change to the code.
 */
#include <gmock/gmock.h>

#include <string>

#include "ConfigTest.h"
#include "config/GameConfig.h"
#include "config/GuideConfig.h"
#include "config/TalkConfig.h"
#include "config/TextInfoConfig.h"

using testing::IsEmpty;

namespace {

// The tables that ship with the module, read from the configuration directory as at start-up.
class ShippedTablesTest : public ConfigTest {};

TEST_F(ShippedTablesTest, LoadWithoutAnyFailure) {
  GameConfig::Singleton()->Init();
  TextInfoConfig::Singleton()->Init();
  // Talk lines add up over loads, so lines left by other tests have to go before Init.
  TalkConfig::Singleton()->Clear();
  TalkConfig::Singleton()->Init();
  GuideConfig::Singleton()->Init();

  EXPECT_THAT(Exceptions(), IsEmpty());
  EXPECT_THAT(Errors(), IsEmpty());
  EXPECT_THAT(capture.texts(engine::LogType::Log),
              testing::ElementsAre("CDNBaseUrl http://127.0.0.1:8080/cdn/",
                                   "ServerBaseUrl http://127.0.0.1:8080"));
}

TEST_F(ShippedTablesTest, EveryTextAndTheExitDialogArePresent) {
  TextInfoConfig* config = TextInfoConfig::Singleton();
  config->Init();

  // Relies on the text ids running from 0 to TEXT_TYPE_COUNT - 1 without gaps.
  for (int id = 0; id < TEXT_TYPE_COUNT; ++id)
    EXPECT_NE(config->GetText(static_cast<TEXT_TYPE>(id)), "") << "text " << id;
  // The value shows up only if the shipped text holds a placeholder for it.
  EXPECT_THAT(config->GetText(TEXT_TYPE::TEXT_INFO_DAY_TEXT, std::vector<std::any>{12}),
              testing::HasSubstr("12"));
  const Dialog* exit = config->GetDialog(DIALOG_TYPE::EXIT_GAME);
  ASSERT_NE(exit, nullptr);
  EXPECT_EQ(exit->buttonType,
            static_cast<std::int32_t>(DIALOG_BOTTON_TYPE::CONFIRM | DIALOG_BOTTON_TYPE::CANCEL));
}

TEST_F(ShippedTablesTest, TalkForEveryLevelAndCharacterGroup) {
  TalkConfig* config = TalkConfig::Singleton();
  config->Clear();
  config->Init();

  // Groups -3 to -1 are picked by character level, as is group 0; the loop wants all 32 keys
  // without a gap.
  for (int key = -3; key <= 28; ++key) {
    const TalkInfo* talk = config->GetTalkInfo(key);
    ASSERT_NE(talk, nullptr) << "group " << key;
    EXPECT_NE(talk->text, "") << "group " << key;
    EXPECT_NE(talk->audio, "") << "group " << key;
  }
  // A group's line is drawn at random, so this holds steadily only while each line of group 1
  // names this audio.
  EXPECT_EQ(config->GetTalkInfo(1)->audio, "talk_1");
}

TEST_F(ShippedTablesTest, GuideChainsOneTwoAndThree) {
  GuideConfig* config = GuideConfig::Singleton();
  config->Init();

  for (int key : {1, 2, 3}) {
    std::queue<GuideInfo>* chain = config->GetGuideQueue(key);
    ASSERT_NE(chain, nullptr) << "chain " << key;
    ASSERT_FALSE(chain->empty()) << "chain " << key;
    EXPECT_NE(chain->front().targetname, "") << "chain " << key;
    EXPECT_NE(chain->front().prefabname, "") << "chain " << key;
    EXPECT_NE(chain->front().content, "") << "chain " << key;
  }
  EXPECT_TRUE(config->GetGuideQueue(1)->front().bforce);
}

}  // namespace
