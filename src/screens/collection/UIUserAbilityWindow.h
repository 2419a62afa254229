#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/clone_map.h"
#include "engine/scene/math.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "net/MessageData.h"
#include "ui/WWindow.h"

// The reading report: the day, the ability score, the words read, a bar along the milestone
// levels (those that award a wearable item) with their day labels and items, and the user's
// character, dressed for the latest wearable item reached, saying a random line. Reads the map,
// ability and bag records on every show; without the map or the ability record it stays hidden.
class UIUserAbilityWindow : public WWindow {
 public:
  using MapLevel = MessageData::MapDataJsonTypes::Map;

  UIUserAbilityWindow() = default;
  // Authored state only.
  UIUserAbilityWindow(const UIUserAbilityWindow& other);

  using WWindow::Show;
  void Show() override;
  // A line already being spoken is never cut off.
  void RandomTalk();
  // Stops the line; continues the guide when the main map's bBagGuide asks for it.
  void ToBack() override;

  // "actor" followed by the character level for the user level ratNum.
  static std::string GetAnimName(std::int32_t ratNum);

  std::unique_ptr<engine::Component> Clone() const override;
  void RemapReferences(const engine::CloneMap& map) override;

  // Authored.
  engine::Ref<engine::Text> dayText;
  engine::Ref<engine::Text> scoreText;
  engine::Ref<engine::Text> wordsText;
  engine::Ref<engine::Text> userRandomText;
  engine::Ref<engine::Transform> animParent;
  // In milestone order.
  std::vector<engine::Ref<engine::Image>> items;
  engine::Ref<engine::Slider> progress;
  std::vector<engine::Ref<engine::Text>> days;

  // The clip of the line being spoken; empty when none was played.
  std::string strAudioName;
  // Day labels of reached and of not yet reached milestones.
  engine::Color32 color0{183, 109, 38, 255};
  engine::Color32 color1{245, 176, 31, 255};

 private:
  // The level of the latest wearable bag item at or before ratNum; 0 for none or no bag.
  static std::int32_t GetLevel(std::int32_t ratNum);
  // The milestone levels in map order; they live as long as the map record's reply.
  std::vector<const MapLevel*> GetMapDatas() const;
  static float GetProgressValue(const std::vector<const MapLevel*>& maps, std::int32_t current);
  void SetDaysTextColor(const std::vector<const MapLevel*>& maps, std::int32_t current);
  void ShowMilestoneItems(const MessageData::UserAbilityDataJsonTypes::Data& ability);
  void ShowCharacter(const std::string& name);
};

// Registers "UIUserAbilityWindow" with the ComponentRegistry. Fields, beside the window's (see
// ReadWindowFields), all object paths: dayText, scoreText, wordsText, userRandomText (Text),
// animParent, progress (Slider), items (array of Image paths), days (array of Text paths).
void RegisterUserAbilityWindowReaders();
