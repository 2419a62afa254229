// The shipped map pieces: each map template's height and level slots (the main map's scroll
// offsets count on them), its picture's size, and a read and an unread button picture per level.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>
#include "engine/resources/picture_decoder.h"
#include "engine/resources/resources.h"
#include "engine/ui/texture.h"
#include "engine/ui/ui_prefab_readers.h"
#include "resources/RTexture.h"
#include "support/engine_fixture.h"
#include "support/log_capture.h"

namespace {

using nlohmann::json;

// One level button that a template must hold. The order of the slots in a MapCase is the order of
// the children in the template, since the test pairs them by index.
struct Slot {
  int level;
  float y;  // of the slot's centre, up from the map's bottom edge
};

// What one template must look like. The height is checked twice, against the template's rectangle
// and against the picture.
struct MapCase {
  const char* name;
  const char* picture;
  float height;
  std::vector<Slot> slots;
};

// The level numbers run on from one map to the next without a gap: 3 + 7 + 5 + 6 + 4 + 3 slots
// give levels 1 to 28.
const MapCase kMaps[] = {
    {"Map1Enum", "map1", 1000, {{1, 300}, {2, 700}, {3, 900}}},
    {"Map2Enum",
     "map2",
     1400,
     {{4, 100}, {5, 300}, {6, 500}, {7, 700}, {8, 900}, {9, 1100}, {10, 1300}}},
    {"Map3Enum", "map3", 1200, {{11, 100}, {12, 300}, {13, 700}, {14, 900}, {15, 1100}}},
    {"Map4Enum", "map4", 1200, {{16, 100}, {17, 300}, {18, 500}, {19, 700}, {20, 900}, {21, 1100}}},
    {"Map5Enum", "map5", 1000, {{22, 100}, {23, 500}, {24, 700}, {25, 900}}},
    {"Map6Enum", "map6", 1400, {{26, 100}, {27, 300}, {28, 500}}},
};

// Must equal the last level in kMaps: the slot test expects its counter to end one past it, and
// the button test loads pictures up to it.
constexpr int kLevels = 28;

// Parses the raw file without the engine's prefab readers, so the tests see the values as written.
// A missing or malformed file makes json::parse throw, which fails the test.
json ReadTemplate(const std::string& name) {
  std::ifstream in(std::string(READINGMAP_ASSETS_DIR) + "/Resources/Prefabs/UI/Items/" + name +
                   ".json");
  return json::parse(in);
}

// Gives the first component of that type, or null when there is none. The pointer leads into node,
// so the parsed template must stay alive while it is used.
const json* Component(const json& node, const std::string& type) {
  if (!node.contains("components")) return nullptr;
  for (const json& component : node.at("components")) {
    if (component.at("type") == type) return &component;
  }
  return nullptr;
}

// Looks at direct children only, so a path such as "Yun/Left" takes two calls.
const json* Child(const json& node, const std::string& name) {
  if (!node.contains("children")) return nullptr;
  for (const json& child : node.at("children")) {
    if (child.at("name") == name) return &child;
  }
  return nullptr;
}

// The shipped built-in resources with the readers and decoders that sprites need.
class ShippedPicturesTest : public EngineTest {
 protected:
  ShippedPicturesTest() {
    engine::RegisterUiPrefabReaders();
    engine::RegisterPictureDecoders();
    engine::Resources::SetRoot(std::string(READINGMAP_ASSETS_DIR) + "/Resources");
  }

  // The texture singleton and the resource root are shared by the whole process, so what this
  // fixture loaded and set is undone before the base fixture goes.
  void TearDown() override {
    RTexture::Singleton()->Clear();
    engine::Resources::UnloadAll();
    engine::Resources::SetRoot("");
    EngineTest::TearDown();
  }

  LogCapture log;
};

TEST(MapTemplates, EachMapStandsOnItsBottomEdgeAtItsHeightWithASlotPerLevel) {
  // Counts on across the maps, so a level skipped, repeated or out of order fails at its slot.
  int nextLevel = 1;
  for (const MapCase& map : kMaps) {
    SCOPED_TRACE(map.name);
    const json root = ReadTemplate(map.name);
    const json& rect = root.at("transform");
    // With both anchors at one point, sizeDelta is the size itself; with the pivot at the bottom
    // centre, a taller map grows upwards only.
    EXPECT_EQ(rect.at("sizeDelta"), json::array({750, map.height}));
    EXPECT_EQ(rect.at("pivot"), json::array({0.5, 0}));
    EXPECT_EQ(rect.at("anchorMin"), json::array({0.5, 0}));
    EXPECT_EQ(rect.at("anchorMax"), json::array({0.5, 0}));

    const json* content = Component(root, "MapEnumContent");
    ASSERT_NE(content, nullptr);
    // The component's "Btn" value names the child that holds the slots, so the lookup follows the
    // template's own wiring.
    const json* slots = Child(root, content->at("Btn").get<std::string>());
    ASSERT_NE(slots, nullptr);
    EXPECT_EQ(slots->at("transform").at("anchorMin"), json::array({0, 0}));
    EXPECT_EQ(slots->at("transform").at("anchorMax"), json::array({1, 1}));
    // Must stop the test on a mismatch, because indexing a const json array past its end is
    // undefined behaviour.
    ASSERT_EQ(slots->at("children").size(), map.slots.size());
    for (std::size_t i = 0; i < map.slots.size(); ++i) {
      const json& slot = slots->at("children")[i];
      SCOPED_TRACE("level " + std::to_string(map.slots[i].level));
      const json* index = Component(slot, "BtnIndex");
      ASSERT_NE(index, nullptr);
      EXPECT_EQ(index->at("btnName"), map.slots[i].level);
      EXPECT_EQ(index->at("useSpriteIndex"), map.slots[i].level);
      // Anchored at the map's bottom-left corner, so the y is the height above the bottom edge.
      EXPECT_EQ(slot.at("transform").at("anchorMin"), json::array({0, 0}));
      EXPECT_EQ(slot.at("transform").at("anchorMax"), json::array({0, 0}));
      EXPECT_EQ(slot.at("transform").at("anchoredPosition")[1], map.slots[i].y);
      EXPECT_EQ(map.slots[i].level, nextLevel++);
    }
  }
  EXPECT_EQ(nextLevel, kLevels + 1);
}

TEST(MapTemplates, TheCloudHalvesMeetInTheMiddleOfTheMap) {
  for (const MapCase& map : kMaps) {
    SCOPED_TRACE(map.name);
    const json root = ReadTemplate(map.name);
    const json* content = Component(root, "MapEnumContent");
    ASSERT_NE(content, nullptr);
    // These paths start at the map's root; the lookups below walk the same nodes one step at a
    // time.
    EXPECT_EQ(content->at("yunLeft"), "Yun/Left");
    EXPECT_EQ(content->at("yunRight"), "Yun/Right");
    const json* clouds = Child(root, "Yun");
    ASSERT_NE(clouds, nullptr);
    const json* animator = Component(*clouds, "Animator");
    ASSERT_NE(animator, nullptr);
    EXPECT_EQ(animator->at("defaultState"), "idle");
    // At local x 0 the left half ends and the right half starts at the map's centre line, each
    // 375 wide: shut they cover the map, moved by 375 they are off it.
    const struct {
      const char* name;
      float pivotX;
    } halves[] = {{"Left", 1}, {"Right", 0}};
    for (const auto& half : halves) {
      const json* cloud = Child(*clouds, half.name);
      ASSERT_NE(cloud, nullptr) << half.name;
      const json& rect = cloud->at("transform");
      // The anchors span the full height of the parent, so the height of 0 in sizeDelta means
      // exactly as tall as the parent.
      EXPECT_EQ(rect.at("anchorMin"), json::array({0.5, 0})) << half.name;
      EXPECT_EQ(rect.at("anchorMax"), json::array({0.5, 1})) << half.name;
      EXPECT_EQ(rect.at("pivot"), json::array({half.pivotX, 0.5})) << half.name;
      EXPECT_EQ(rect.at("sizeDelta"), json::array({375, 0})) << half.name;
      // The template may leave the position out, which counts as zero.
      EXPECT_EQ(rect.value("anchoredPosition", json::array({0, 0})), json::array({0, 0}));
    }
  }
}

TEST_F(ShippedPicturesTest, EachMapPictureIsTheFullWidthAndHeightOfItsMap) {
  for (const MapCase& map : kMaps) {
    SCOPED_TRACE(map.name);
    const auto sprite = engine::Resources::Load<engine::Sprite>(
        std::string("Prefabs/Textures/Maps/") + map.picture, engine::AssetKind::Sprite);
    ASSERT_TRUE(sprite);
    // Equal to the width in the template's sizeDelta, so the picture fills the map unscaled.
    EXPECT_EQ(sprite->rect().width, 750);
    EXPECT_EQ(sprite->rect().height, map.height);
  }
}

TEST_F(ShippedPicturesTest, EveryLevelHasAReadAndAnUnreadButtonPicture) {
  for (int level = 1; level <= kLevels; ++level) {
    for (const std::string prefix : {"btn", "unbtn"}) {
      const std::string name = prefix + std::to_string(level);
      const auto sprite = RTexture::Singleton()->LoadSprite(name);
      ASSERT_TRUE(sprite) << name;
      EXPECT_GT(sprite->rect().width, 0) << name;
    }
  }
  // Read after the last load, so an error that was logged while a sprite still came back fails the
  // test too.
  EXPECT_TRUE(log.texts(engine::LogType::Error).empty());
}

}  // namespace
