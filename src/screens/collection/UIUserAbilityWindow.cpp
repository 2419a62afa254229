/*
 * Gathers what the window shows from the stored records and writes it into the authored texts,
 * slider and images. Show does this in one pass: the milestone list from GetMapDatas drives the
 * bar and the day labels, while the item pictures come from the ability record's own list. The
 * character and the spoken line both depend on GetLevel, which looks the user's level up in the
 * bag, so the two match. strAudioName links RandomTalk, which starts a clip, to ToBack, which
 * stops it. A clone needs RemapReferences before use, as its references still point at the
 * source's objects.
 */
#include "screens/collection/UIUserAbilityWindow.h"

// Sections: character level · milestones · show · talk · leaving · copies · readers.

#include <any>
#include <cstddef>
#include <string_view>

#include "audio/AudioManager.h"
#include "config/TalkConfig.h"
#include "config/TextInfoConfig.h"
#include "data/BagDataSetting.h"
#include "data/DataManager.h"
#include "data/MapDataSetting.h"
#include "data/UserAbilityDataSetting.h"
#include "engine/resources/component_registry.h"
#include "engine/scene/game_object.h"
#include "engine/ui/outline.h"
#include "resources/RMaterial.h"
#include "resources/RPrefab.h"
#include "resources/RTexture.h"
#include "screens/map/UIMainMapWindow.h"
#include "ui/UIComponentReaders.h"
#include "ui/UIManager.h"
#include "util/PathUtils.h"
#include "util/StringUtils.h"

namespace {

using AbilityData = MessageData::UserAbilityDataJsonTypes::Data;

// A progress of 0.02 shows a sliver of bar at the first milestone reached.
constexpr float kReachedSliver = 0.02f;
constexpr std::string_view kUnreachedMaterial = "singlecolor2";
constexpr std::int32_t kGuideGroupAfterReport = 3;

std::string DisplayText(TEXT_TYPE key) {
  return TextInfoConfig::Singleton()->GetText(key);
}

// The smaller number over the larger; any text without exactly one "/" as it came. A missing
// score reads as 0, as missing words do.
std::string ScoreText(const std::optional<std::string>& ability) {
  if (!ability) return "0";
  const std::size_t slash = ability->find('/');
  if (slash == std::string::npos || ability->find('/', slash + 1) != std::string::npos) {
    return *ability;
  }
  // "30/12" gives first 30 and second 12, and the 12 then goes over the 30, so the order in the
  // record does not matter.
  const std::int32_t first = StringUtils::StringToInt(std::string_view(*ability).substr(0, slash));
  const std::int32_t second =
      StringUtils::StringToInt(std::string_view(*ability).substr(slash + 1));
  return StringUtils::GetDivideText(std::min(first, second), std::max(first, second));
}

}  // namespace

// ---- character level ----------------------------------------------------------------------------

std::int32_t UIUserAbilityWindow::GetLevel(std::int32_t ratNum) {
  std::shared_ptr<BagDataSetting> bag = DataManager::Singleton()->GetData<BagDataSetting>();
  // A missing bag is no reason to hide the window: level 0 still yields a character name and a
  // level to choose a talk line by.
  if (!bag) return 0;
  const auto& data = bag->bagData()->data;
  if (!data || !data->map) return 0;
  // The search runs from the end and stops at the first match, so the bag list must be in
  // ascending task order. With wearable items at 3, 8 and 15 and ratNum 10, 15 is passed over and
  // 8 is returned.
  for (auto item = data->map->rbegin(); item != data->map->rend(); ++item) {
    const std::int32_t task = StringUtils::StringToInt(item->taskId);
    if (StringUtils::StringToInt(item->isWear) == 1 && task <= ratNum) return task;
  }
  return 0;
}

std::string UIUserAbilityWindow::GetAnimName(std::int32_t ratNum) {
  // Level 8 gives "actor8". ShowCharacter uses this text both to find the prefab and to recognise
  // the character already standing there.
  return "actor" + std::to_string(GetLevel(ratNum));
}

// ---- milestones ---------------------------------------------------------------------------------

std::vector<const UIUserAbilityWindow::MapLevel*> UIUserAbilityWindow::GetMapDatas() const {
  // Holds pointers into the map record, not copies, so the list must not be kept beyond a change
  // of that record.
  std::vector<const MapLevel*> milestones;
  std::shared_ptr<MapDataSetting> setting = DataManager::Singleton()->GetData<MapDataSetting>();
  if (!setting) return milestones;
  const auto& data = setting->mapData()->data;
  if (!data || !data->map) return milestones;
  for (const MapLevel& level : *data->map) {
    if (!level.items) continue;
    for (const auto& item : *level.items) {
      if (StringUtils::StringToInt(item.isWear) == 1) {
        milestones.push_back(&level);
        // One wearable item is enough. Without the break, a level with two of them would be listed
        // twice and shift the positions that the bar and the day labels are worked out from.
        break;
      }
    }
  }
  return milestones;
}

// A single milestone fills the bar once it is reached, as the last of several would.
float UIUserAbilityWindow::GetProgressValue(const std::vector<const MapLevel*>& maps,
                                            std::int32_t current) {
  const std::size_t count = maps.size();
  for (std::size_t i = count; i-- > 0;) {
    // Going down from the last milestone, the first one whose task is not above current is the
    // furthest reached. A task equal to current counts as reached.
    if (StringUtils::StringToInt(maps[i]->task) > current) continue;
    // Must come before the division: with one milestone, count - 1 is 0 and the result would be 0
    // / 0, not a number.
    if (count == 1) return 1;
    // The milestones split the bar into count - 1 equal parts. With five of them and the third
    // reached, i is 2 and the value is 2 / 4 + 0.02 = 0.52.
    return static_cast<float>(i) / static_cast<float>(count - 1) + kReachedSliver;
  }
  // Reached with no milestones at all or with the first one still ahead; the sliver is left out,
  // so the bar is empty.
  return 0;
}

void UIUserAbilityWindow::SetDaysTextColor(const std::vector<const MapLevel*>& maps,
                                           std::int32_t current) {
  for (std::size_t i = maps.size(); i-- > 0 && i < days.size();) {
    engine::Text* label = days[i].get();
    if (!label) continue;
    // Uses the same comparison as GetProgressValue, so the labels and the bar agree on which
    // milestones are reached. At current 8, a milestone at 8 takes color0 and one at 15 takes
    // color1.
    const engine::Color colour(StringUtils::StringToInt(maps[i]->task) > current ? color1 : color0);
    label->SetColor(colour);
    // The outline is optional. Where there is one it follows the text, or it would keep the colour
    // of the other state.
    if (auto* outline = label->gameObject().GetComponent<engine::Outline>()) {
      outline->SetEffectColor(colour);
    }
  }
}

void UIUserAbilityWindow::ShowMilestoneItems(const AbilityData& ability) {
  if (!ability.map) return;
  // Progress is read from the ability record here, matching the list being walked, and not from
  // the map record that the bar and the labels use.
  const std::int32_t current = StringUtils::StringToInt(ability.userCurrent);
  // Stops at the shorter of the two lists; images beyond the record's entries are left as they
  // were.
  for (std::size_t i = 0; i < items.size() && i < ability.map->size(); ++i) {
    engine::Image* image = items[i].get();
    if (!image) continue;
    const auto& milestone = (*ability.map)[i];
    image->SetSprite(RTexture::Singleton()->LoadSprite(milestone.itemId.value_or("")));
    // nullptr is set on purpose for a reached item: it takes off the material an earlier show may
    // have put on while the item was still ahead.
    image->SetMaterial(current < StringUtils::StringToInt(milestone.task)
                           ? RMaterial::Singleton()->Load(std::string(kUnreachedMaterial))
                           : nullptr);
  }
}

// ---- show ---------------------------------------------------------------------------------------

void UIUserAbilityWindow::Show() {
  DataManager& store = *DataManager::Singleton();
  std::shared_ptr<MapDataSetting> mapSetting = store.GetData<MapDataSetting>();
  std::shared_ptr<UserAbilityDataSetting> abilitySetting = store.GetData<UserAbilityDataSetting>();
  // Returning here skips WWindow::Show as well, and nothing has been written to the texts yet. The
  // bag is not tested because GetLevel copes without it.
  if (!mapSetting || !abilitySetting) return;
  // Empty records stand in when a reply carries no data, so the rest of the method can read fields
  // without further tests. Being static, they outlive the references bound to them below.
  static const MessageData::MapDataJsonTypes::Data kNoMap;
  static const AbilityData kNoAbility;
  const auto& mapData = mapSetting->mapData()->data ? *mapSetting->mapData()->data : kNoMap;
  const AbilityData& ability = abilitySetting->userAbilityData()->data
                                   ? *abilitySetting->userAbilityData()->data
                                   : kNoAbility;
  const std::string words = ability.wordCount.value_or("0");
  dayText->SetText(StringUtils::FormatString(DisplayText(TEXT_TYPE::TEXT_INFO_DAY_TEXT),
                                             {std::any(mapData.userPosition.value_or(""))}));
  const std::vector<const MapLevel*> maps = GetMapDatas();
  scoreText->SetText(ScoreText(ability.ability));
  wordsText->SetText(
      StringUtils::FormatString(DisplayText(TEXT_TYPE::TEXT_INFO_READ_WORDS), {std::any(words)}));
  // There are two userCurrent values: this one, from the map record, sets the bar and the day
  // labels, while the ability record's sets the item pictures, the character and the talk.
  const std::int32_t current = StringUtils::StringToInt(mapData.userCurrent);
  progress->SetValue(GetProgressValue(maps, current));
  SetDaysTextColor(maps, current);
  ShowMilestoneItems(ability);
  ShowCharacter(GetAnimName(StringUtils::StringToInt(ability.userCurrent)));
  RandomTalk();
  // Comes last, so the texts, bar and character are filled before the base class shows the window.
  WWindow::Show();
}

// The character object survives a show at the same character level.
void UIUserAbilityWindow::ShowCharacter(const std::string& name) {
  engine::Transform& parent = *animParent;
  bool kept = false;
  // Counts down because destroying a child can take it out of the list; going up, the next child
  // would then slip into the freed place and be missed.
  for (int i = parent.childCount(); i-- > 0;) {
    engine::GameObject& child = parent.GetChild(i)->gameObject();
    if (child.name() == name) {
      kept = true;
    } else {
      RPrefab::Singleton()->Destroy(&child);
    }
  }
  // The matching character stays in place, while children with other names have already been
  // handed to Destroy.
  if (kept) return;
  while (parent.childCount() > 0) parent.GetChild(0)->SetParent(nullptr);
  // The children still attached were detached just above, so the new character stands alone under
  // the parent even where a destroyed one has not gone yet.
  engine::GameObject* character = RPrefab::Singleton()->Instantiate(
      PathUtils::CombinePath(RPrefab::kPrefabAnimPath, name), &parent);
  // The next show compares against this name, so it has to be exactly the name asked for, whatever
  // the new object was called.
  if (character) character->SetName(name);
}

// ---- talk ---------------------------------------------------------------------------------------

// A clip that cannot play still shows its line, and leaves no name behind that would hold back
// the next line.
void UIUserAbilityWindow::RandomTalk() {
  std::shared_ptr<UserAbilityDataSetting> setting =
      DataManager::Singleton()->GetData<UserAbilityDataSetting>();
  if (!setting) return;
  const auto& data = setting->userAbilityData()->data;
  const std::int32_t current = data ? StringUtils::StringToInt(data->userCurrent) : 0;
  // Asks for a line by the same level that names the character, not by the raw user level: with
  // items at 3 and 8, a user at 10 gets a line for level 8.
  const TalkInfo* talk = TalkConfig::Singleton()->GetRandomTalk(GetLevel(current));
  if (!talk) return;
  AudioManager& audio = *AudioManager::Singleton();
  // Leaves before the text changes, so the written line still matches the one being heard.
  if (!strAudioName.empty() && audio.IsPlay(strAudioName)) return;
  userRandomText->SetText(talk->text);
  if (!strAudioName.empty()) audio.Stop(strAudioName, false);
  engine::Ref<engine::AudioClip> clip = audio.Play(talk->audio, false, 1.0f, true);
  // Keeps the name of the clip itself and not talk->audio, because this is what IsPlay and Stop
  // are given later.
  strAudioName = clip ? clip->name() : std::string();
}

// ---- leaving ------------------------------------------------------------------------------------

void UIUserAbilityWindow::ToBack() {
  if (!strAudioName.empty()) AudioManager::Singleton()->Stop(strAudioName, false);
  WWindow::ToBack();
  UIManager& windows = *UIManager::Singleton();
  auto* map = windows.GetWindow<UIMainMapWindow>("UIMainMapWindow", true);
  // Without the main map window or its request, going back ends here. The guide is opened after
  // WWindow::ToBack, once this window has done its own leaving.
  if (!map || !map->bBagGuide) return;
  windows.ShowWindow("UIGuideWindow", kGuideGroupAfterReport);
  // Clears the request, so the next way back does not open the guide again.
  map->bBagGuide = false;
}

// ---- copies -------------------------------------------------------------------------------------

UIUserAbilityWindow::UIUserAbilityWindow(const UIUserAbilityWindow& other)
    : WWindow(other),
      dayText(other.dayText),
      scoreText(other.scoreText),
      wordsText(other.wordsText),
      userRandomText(other.userRandomText),
      animParent(other.animParent),
      items(other.items),
      progress(other.progress),
      days(other.days),
      color0(other.color0),
      color1(other.color1) {}

// Goes through the copy constructor, which leaves strAudioName empty: a clone does not take the
// source's line for its own and hold back or stop it.
std::unique_ptr<engine::Component> UIUserAbilityWindow::Clone() const {
  return std::make_unique<UIUserAbilityWindow>(*this);
}

// Points the copied references at the clone's own objects. A new authored reference has to be
// added here, in the copy constructor and in the reader below; missed here, the clone would go on
// changing the source's object.
void UIUserAbilityWindow::RemapReferences(const engine::CloneMap& map) {
  WWindow::RemapReferences(map);
  dayText = map.Remap(dayText);
  scoreText = map.Remap(scoreText);
  wordsText = map.Remap(wordsText);
  userRandomText = map.Remap(userRandomText);
  animParent = map.Remap(animParent);
  // Taken by reference, so the entries of the list are replaced; a plain copy would leave them
  // unmapped.
  for (auto& item : items) item = map.Remap(item);
  progress = map.Remap(progress);
  for (auto& day : days) day = map.Remap(day);
}

// ---- readers ------------------------------------------------------------------------------------

void RegisterUserAbilityWindowReaders() {
  // The quoted keys are the field names in the authored data. A member can be renamed freely, but
  // a changed key no longer finds its authored value.
  engine::ComponentRegistry::Instance().RegisterComponent<UIUserAbilityWindow>(
      "UIUserAbilityWindow", [](engine::AuthoredFields& fields) {
        auto window = std::make_unique<UIUserAbilityWindow>();
        ReadWindowFields(*window, fields);
        fields.Reference<engine::Text>("dayText", window->dayText);
        fields.Reference<engine::Text>("scoreText", window->scoreText);
        fields.Reference<engine::Text>("wordsText", window->wordsText);
        fields.Reference<engine::Text>("userRandomText", window->userRandomText);
        fields.Reference<engine::Transform>("animParent", window->animParent);
        fields.Reference<engine::Slider>("progress", window->progress);
        ReadReferenceList<engine::Image>(fields, "items", window->items);
        ReadReferenceList<engine::Text>(fields, "days", window->days);
        window->color0 = engine::Color32(fields.Colour("color0", engine::Color(window->color0)));
        window->color1 = engine::Color32(fields.Colour("color1", engine::Color(window->color1)));
        return window;
      });
}
