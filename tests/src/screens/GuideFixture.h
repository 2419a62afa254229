#pragma once

// Sections: records · fixture.

#include <memory>
#include <string>
#include <vector>

#include "AfterReadingFixture.h"
#include "config/GuideConfig.h"
#include "engine/platform/pointer.h"
#include "engine/ui/rect_transform.h"
#include "screens/map/UIMainMapWindow.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

// ---- records ------------------------------------------------------------------------------------

// Levels 1..28 with the user at `userPosition`, not a first visit.
inline void StoreMap(int userPosition) {
  auto reply = std::make_shared<MessageData::MapData>();
  MessageData::MapDataJsonTypes::Data data;
  std::vector<MessageData::MapDataJsonTypes::Map> levels;
  for (int task = 1; task <= 28; ++task) {
    MessageData::MapDataJsonTypes::Map level;
    level.task = std::to_string(task);
    level.stars = "3";
    level.starhave = "0";
    level.islock = "0";
    levels.push_back(level);
  }
  data.map = std::move(levels);
  data.userPosition = std::to_string(userPosition);
  data.mapLock = "0";
  data.isFirstVisitMap = "0";
  reply->data = std::move(data);
  Store<MapDataSetting>(reply);
}

// ---- fixture ------------------------------------------------------------------------------------

// The shipped main map at level 1 (its first level's button at (400, 300) of the screen, the
// bag and report buttons in the bar at the lower right), the shipped guide table, and stand-ins
// for the begin-read and bag windows.
class GuideTest : public AfterReadingTest {
 protected:
  static constexpr float kLevelX = 400, kLevelY = 300;

  GuideTest() : AfterReadingTest({"UIBeginReadWindow", "UIUserBagWindow"}) {
    GuideConfig::Singleton()->Init();
    root->InitRoot();
    StoreMap(1);
    map = Open<UIMainMapWindow>("UIMainMapWindow");
    StepFrames(30, 0.1);
  }

  void TearDown() override {
    engine::Tweens::KillAll();
    AfterReadingTest::TearDown();
  }

  // Replaces the guide table with these steps.
  void UseGuide(const std::string& steps) {
    guideFile_.WriteFile("guide.xml", "<guide>" + steps + "</guide>");
    GuideConfig::Singleton()->ReInit(guideFile_.Child("guide.xml"));
  }

  void Tap(float x, float y) {
    engine::Pointer::QueueDown(engine::PointerButton::Primary, x, y);
    engine::Pointer::QueueUp(engine::PointerButton::Primary, x, y);
    StepFrames(1, 0.02);
  }

  engine::Transform& MapControl(const std::string& path) {
    return *map->cachedTransform().Find(path);
  }

  // The first level's slot on the first map.
  static engine::GameObject* LevelSlot() {
    for (engine::GameObject* slot : engine::GameObject::FindGameObjectsWithTag("GuideMapItem"))
      return slot;
    return nullptr;
  }

  // The centre of the rectangle in screen units.
  static engine::Vector2 CentreOf(const engine::Transform& transform) {
    const auto corners = dynamic_cast<const engine::RectTransform&>(transform).GetWorldCorners();
    return {(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
  }

  UIMainMapWindow* map = nullptr;
  LogCapture log;

 private:
  TempDir guideFile_;
};
