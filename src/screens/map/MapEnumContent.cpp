/*
 * Fills a map picture from the user's progress and runs its cloud cover. SetContent stores
 * mapIndex, places the clouds without animation, then walks the slots and draws each from the pool
 * until one lacks its marker. YunAnimation later compares the stored index with the current level
 * and slides the clouds shut if the map is still ahead, so it must follow SetContent.
 * OnCloudsClosed runs when that slide ends.
 */
#include "screens/map/MapEnumContent.h"

// Sections: fill · clouds · copies.

#include <string>
#include <vector>

#include "core/Global.h"
#include "data/DataManager.h"
#include "data/LevelState.h"
#include "engine/tween/ease.h"
#include "engine/tween/tweens.h"
#include "engine/widgets/animator.h"
#include "engine/widgets/skeleton_view.h"
#include "resources/RPrefab.h"
#include "screens/map/BtnIndex.h"
#include "screens/map/UIMainMapWindow.h"
#include "screens/map/UIPoolPieces.h"
#include "ui/UIManager.h"
#include "util/StringUtils.h"

namespace {

constexpr float kCloudCloseSeconds = 0.5f;

std::int32_t CurrentLevel(const MapDataSetting& setting) {
  const auto& reply = setting.mapData();
  return StringUtils::StringToInt(reply->data ? reply->data->userPosition : std::nullopt);
}

void PlaceHalf(engine::Transform* half, float x) {
  if (!half) return;
  engine::Vector3 position = half->localPosition();
  // Keeps the authored height and sets the depth to 0.
  half->SetLocalPosition({x, position.y, 0});
}

engine::Animator* AnimatorOf(const engine::Ref<engine::GameObject>& object) {
  return object ? object->GetComponent<engine::Animator>() : nullptr;
}

}  // namespace

// ---- fill ---------------------------------------------------------------------------------------

std::int32_t MapEnumContent::GetCurrentShowIndex() {
  std::shared_ptr<MapDataSetting> setting = DataManager::Singleton()->GetData<MapDataSetting>();
  if (!setting) return 0;
  const std::int32_t level = CurrentLevel(*setting);
  // The upper bounds are inclusive: level 10 still gives map 1, level 11 gives map 2, and level 22
  // or more gives 5, never 4.
  if (level < 4) return 0;
  if (level <= 10) return 1;
  if (level <= 15) return 2;
  if (level <= 21) return 3;
  // Maps 4 and 5 open together.
  return 5;
}

void MapEnumContent::SetContent(const std::vector<std::any>& param) {
  if (!Btn) return;
  mapIndex = std::any_cast<std::int32_t>(param.at(0));
  const bool holdCloudsOpen = std::any_cast<bool>(param.at(1));
  std::shared_ptr<MapDataSetting> setting = DataManager::Singleton()->GetData<MapDataSetting>();
  if (!setting) return;
  // At level 12 the index is 2, so maps 0 to 2 lie open and map 3 is covered. Holding the clouds
  // open leaves a map ahead uncovered for now, ready for YunAnimation to close.
  PlaceClouds(holdCloudsOpen || mapIndex <= GetCurrentShowIndex());
  const std::int32_t currentLevel = CurrentLevel(*setting);
  engine::Transform& slots = Btn->transform();
  for (int i = 0; i < slots.childCount(); ++i) {
    if (!FillSlot(*slots.GetChild(i), *setting, currentLevel)) return;
  }
}

void MapEnumContent::PlaceClouds(bool open) {
  // Closed halves both sit at 0; opened ones go to -375 and 375.
  PlaceHalf(yunLeft.get(), open ? -kOpenCloudX : 0);
  PlaceHalf(yunRight.get(), open ? kOpenCloudX : 0);
}

bool MapEnumContent::FillSlot(engine::Transform& slot, const MapDataSetting& setting,
                              std::int32_t currentLevel) {
  auto* index = slot.gameObject().GetComponent<BtnIndex>();
  if (!index) return false;
  std::vector<engine::Ref<engine::GameObject>> earlier;
  // Lists the children before any is given back, because despawning can change the child list
  // while it is being walked.
  for (int i = 0; i < slot.childCount(); ++i) earlier.emplace_back(&slot.GetChild(i)->gameObject());
  for (const engine::Ref<engine::GameObject>& piece : earlier) {
    if (piece) DespawnUIPoolPiece(*piece);
  }
  const LevelState state = setting.GetLevelState(index->btnName);
  if (engine::GameObject* button = SpawnUIPoolPiece("MapBtn", RPrefab::kPrefabItemPath, &slot)) {
    if (auto* content = button->GetComponent<Content>())
      content->SetContent(
          {std::any(state), std::any(index->btnName), std::any(index->useSpriteIndex)});
  }
  // The book comes after the button, so it is the later child of the slot. Other slots lost any
  // earlier book in the clearing above.
  if (index->btnName == currentLevel) {
    if (engine::GameObject* book = SpawnUIPoolPiece("bookmove", RPrefab::kPrefabAnimPath, &slot))
      PlayBook(*book);
  }
  return true;
}

// "1" once, the book arriving, then "2" looping.
void MapEnumContent::PlayBook(engine::GameObject& book) {
  auto* view = book.GetComponentInChildren<engine::SkeletonView>(true);
  if (!view) return;
  // A pooled book may still be playing from its last use; clearing the track makes "1" start
  // afresh.
  view->ClearTrack(0);
  std::shared_ptr<engine::TrackEntry> arrival = view->AddAnimation(0, "1", false, 0);
  if (!arrival) return;
  // The loop is added when the arrival completes. The callback holds a reference it can test, as
  // the view may be gone by then.
  arrival->SetComplete([self = engine::Ref<engine::SkeletonView>(view)](engine::TrackEntry&) {
    if (engine::SkeletonView* live = self.get()) live->AddAnimation(0, "2", true, 0);
  });
}

// ---- clouds -------------------------------------------------------------------------------------

bool MapEnumContent::ClosesClouds() const {
  // yunLeft is required because YunAnimation moves it without a further test and hangs the closing
  // callback on it.
  return AnimatorOf(Yun) && yunLeft && mapIndex > GetCurrentShowIndex();
}

void MapEnumContent::YunAnimation() {
  engine::Animator* animator = AnimatorOf(Yun);
  if (!animator) return;
  const bool closes = ClosesClouds();
  // Switched off before the slide, so the animator does not move the halves against the tween. If
  // nothing closes, it stays off.
  animator->SetEnabled(false);
  if (!closes) return;
  // The left half alone carries the callback, so OnCloudsClosed runs once per slide. Both halves
  // share one duration and easing and therefore meet at the same moment.
  engine::Tweens::MoveLocalX(*yunLeft, -kOpenCloudX, 0, kCloudCloseSeconds, engine::Ease::InQuad,
                             [self = engine::Ref<MapEnumContent>(this)] {
                               if (MapEnumContent* content = self.get()) content->OnCloudsClosed();
                             });
  if (yunRight) {
    engine::Tweens::MoveLocalX(*yunRight, kOpenCloudX, 0, kCloudCloseSeconds, engine::Ease::InQuad);
  }
}

void MapEnumContent::OnCloudsClosed() {
  auto* window =
      UIManager::Singleton()->GetWindow<UIMainMapWindow>(UIWindowType::UI_MAIN_MAP_WINDOW, true);
  // The test keeps maps that close later from ending the first visit again.
  if (window && window->FirstEnter()) window->EndFirstEnter();
  // The halves have reached 0 by now, so the animator can take over again.
  if (engine::Animator* animator = AnimatorOf(Yun)) animator->SetEnabled(true);
}

// ---- copies -------------------------------------------------------------------------------------

MapEnumContent::MapEnumContent(const MapEnumContent& other)
    : Content(other),
      Btn(other.Btn),
      Yun(other.Yun),
      yunLeft(other.yunLeft),
      yunRight(other.yunRight) {}

// The clone starts at mapIndex 0 and needs its own SetContent before its clouds can be judged.
std::unique_ptr<engine::Component> MapEnumContent::Clone() const {
  return std::make_unique<MapEnumContent>(*this);
}

void MapEnumContent::RemapReferences(const engine::CloneMap& map) {
  Content::RemapReferences(map);
  Btn = map.Remap(Btn);
  Yun = map.Remap(Yun);
  yunLeft = map.Remap(yunLeft);
  yunRight = map.Remap(yunRight);
}
