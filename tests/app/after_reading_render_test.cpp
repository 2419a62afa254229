/*
 * Puts one reader's records for a 28-level journey straight into the data manager, opens a screen
 * of the shipped scene on them and compares the drawn canvas with a reference picture. The tests
 * step a fixed number of frames of fixed length before drawing, so animations stand at the same
 * point in each run. The data manager, the window manager and the talk texts are singletons that
 * outlive a test, so what a test puts there has to be taken out again before the next one starts.
 */
#include <gtest/gtest.h>

#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ShippedSceneFixture.h"
#include "app/main_scene.h"
#include "config/TalkConfig.h"
#include "data/BagDataSetting.h"
#include "data/DataManager.h"
#include "data/MapDataSetting.h"
#include "data/UserAbilityDataSetting.h"
#include "engine/platform/host_bridge.h"
#include "engine/render/ui_renderer.h"
#include "engine/scene/scene.h"
#include "net/MessageData.h"
#include "support/engine_fixture.h"
#include "support/log_capture.h"
#include "support/reference_image.h"
#include "support/temp_dir.h"
#include "ui/UIManager.h"

namespace {

// The sample service's wearable levels.
const std::vector<int> kMilestones{3, 7, 14, 21, 28};

// Decides both the isWear flags and which levels get a row in the ability record, so the three
// records agree on the wearable items.
bool Wearable(int level) {
  for (int milestone : kMilestones) {
    if (milestone == level) return true;
  }
  return false;
}

// Setting has to be the class that reads a Reply: the reply travels inside a std::any as a
// shared_ptr<Reply>, so the compiler cannot notice a wrong pair. Calling it again with the same
// Setting is how a test changes a record.
template <class Setting, class Reply>
void Store(std::shared_ptr<Reply> reply) {
  reply->code = "99999";
  auto setting = std::make_shared<Setting>();
  setting->Deserialize(std::any(reply));
  DataManager::Singleton()->SetData(setting, false);
}

// A reader at `current` on the sample journey: one item a level, items 101 to 128.
void StoreJourney(int current) {
  const std::vector<std::string> names{
      "橡果徽章",   "树叶书签",   "森林探险帽", "荷叶小伞", "松果铃铛", "彩虹气球", "彩虹披风",
      "船桨钥匙扣", "彩色鹅卵石", "水獭贝壳",   "萤火小灯", "愿望瓶",   "沙漏",     "星光眼镜",
      "仙人掌花",   "流星碎片",   "热气球模型", "云朵钥匙", "羽毛笔",   "小风筝",   "云朵背包",
      "晚霞丝巾",   "雪花胸针",   "冰屋模型",   "鹿角发箍", "登山旗",   "灯塔小灯", "智慧王冠"};
  auto bag = std::make_shared<MessageData::UserBagData>();
  MessageData::UserBagDataJsonTypes::Data bagData;
  auto map = std::make_shared<MessageData::MapData>();
  MessageData::MapDataJsonTypes::Data mapData;
  auto ability = std::make_shared<MessageData::UserAbilityData>();
  MessageData::UserAbilityDataJsonTypes::Data abilityData;
  // The lists are optional and start out absent; each needs a value before push_back can go
  // through it.
  bagData.map.emplace();
  mapData.map.emplace();
  abilityData.map.emplace();
  for (int level = 1; level <= 28; ++level) {
    // The same id goes into each record that mentions the level, which ties bag item, map item and
    // milestone together: level 7 is "107" in all three.
    const std::string id = std::to_string(100 + level);
    MessageData::UserBagDataJsonTypes::Map item;
    item.itemId = id;
    item.taskId = std::to_string(level);
    // Levels count from 1 and the names from 0, so level 7 takes names[6], 彩虹披风. The list must
    // hold a name for each of the 28 levels.
    item.itemName = names[static_cast<std::size_t>(level - 1)];
    item.itemNote = "读完第" + std::to_string(level) + "关的奖励";
    item.isWear = Wearable(level) ? "1" : "0";
    bagData.map->push_back(item);
    MessageData::MapDataJsonTypes::Map mapLevel;
    mapLevel.task = std::to_string(level);
    MessageData::MapDataJsonTypes::Item levelItem;
    levelItem.itemId = id;
    levelItem.isWear = item.isWear;
    mapLevel.items = std::vector{levelItem};
    mapData.map->push_back(mapLevel);
    // Five levels pass, so the ability record lists only the items 103, 107, 114, 121 and 128.
    if (Wearable(level)) {
      MessageData::UserAbilityDataJsonTypes::Map milestone;
      milestone.itemId = id;
      milestone.task = std::to_string(level);
      abilityData.map->push_back(milestone);
    }
  }
  bagData.userCurrent = mapData.userCurrent = abilityData.userCurrent = std::to_string(current);
  mapData.userPosition = std::to_string(current);
  abilityData.wordCount = "7350";
  abilityData.ability = "600/138";
  // The replies take copies, so the local records must be complete by now; later additions to them
  // would not reach the stored data.
  bag->data = bagData;
  map->data = mapData;
  ability->data = abilityData;
  Store<BagDataSetting>(bag);
  Store<MapDataSetting>(map);
  Store<UserAbilityDataSetting>(ability);
}

// The shipped scene and assets, started, with a host that answers every call with empty text,
// and the sample journey's records of a reader who has just read level 7.
class AfterReadingRenderTest : public EngineTest {
 protected:
  AfterReadingRenderTest() {
    InstallSilentHost();
    LoadMainScene(READINGMAP_ASSETS_DIR);
    StepFrames(2, 0.02);
    StoreJourney(8);
  }

  void TearDown() override {
    UIManager::Singleton()->DestroyWindows();
    engine::Scene::Active().Clear();
    UIManager::Singleton()->PopWindow();
    DataManager::Singleton()->Clear();
    engine::SetHostBridge(nullptr);
    EngineTest::TearDown();
  }

  // A picture can match although something threw on the way, so logged exceptions fail the test
  // too. The log member is constructed before the fixture's constructor body runs, so the scene's
  // start is covered as well.
  void ExpectLooksAsItShould(const std::string& reference) {
    engine::UiRenderer renderer;
    // Stands for the map behind, so the window's shade shows.
    renderer.SetClearColor({0.85f, 0.9f, 0.8f, 1});
    renderer.Render();
    ExpectMatchesReference(renderer, reference);
    EXPECT_TRUE(log.texts(engine::LogType::Exception).empty());
  }

  LogCapture log;
};

TEST_F(AfterReadingRenderTest, TheAwardOfAWearableItemLooksAsItShould) {
  // Works on a copy of the stored reply, which is then stored anew through Store.
  auto bag = std::make_shared<MessageData::UserBagData>(
      *DataManager::Singleton()->GetData<BagDataSetting>()->bagData());
  // Level 7 awards an ordinary item before its cape.
  MessageData::UserBagDataJsonTypes::Map extra = (*bag->data->map)[5];
  // The extra item is level 6's (index 5), 彩虹气球, with its task changed to "7". Inserted at index 6
  // it stands right before level 7's own item, so that level now has two, the one that cannot be
  // worn first.
  extra.taskId = "7";
  bag->data->map->insert(bag->data->map->begin() + 6, extra);
  Store<BagDataSetting>(bag);
  // This window is given its level as text, the animation window below as an int32_t; the type is
  // part of the call.
  UIManager::Singleton()->ShowWindow("UIGetAwardWindow", std::string("7"));
  StepFrames(20, 0.05);
  ExpectLooksAsItShould("award_wearable.png");
}

TEST_F(AfterReadingRenderTest, TheAwardAnimationAfterItsLineLooksAsItShould) {
  UIManager::Singleton()->ShowWindow("UIAwardAnimationWindow", std::int32_t(7));
  // Three seconds of frame time, against one second in the other tests, to get past the animation
  // to the talk line.
  StepFrames(60, 0.05);
  ExpectLooksAsItShould("award_animation_talk.png");
}

TEST_F(AfterReadingRenderTest, ABagPageWithWonAndLockedItemsLooksAsItShould) {
  UIManager::Singleton()->ShowWindow("UIUserBagWindow");
  StepFrames(20, 0.05);
  ExpectLooksAsItShould("bag_page.png");
}

TEST_F(AfterReadingRenderTest, TheReportWithItsProgressLooksAsItShould) {
  // One line for the character's level, so every run speaks it.
  TempDir talk;
  talk.WriteFile("talk.xml", R"(<talk><item level="-2" text="好多好书都被你读完了，真厉害！"
                                         audio="actor_2_2"/></talk>)");
  TalkConfig::Singleton()->Clear();
  // The singleton now reads the one-line file. The temporary folder is a local, so it stays until
  // the test ends.
  TalkConfig::Singleton()->ReInit(talk.path() + "/talk.xml");
  UIManager::Singleton()->ShowWindow("UIUserAbilityWindow");
  StepFrames(20, 0.05);
  ExpectLooksAsItShould("ability_report.png");
  // Loads the regular talk texts again, or later tests in this process would keep the single line.
  TalkConfig::Singleton()->Clear();
  TalkConfig::Singleton()->Init();
}

}  // namespace
