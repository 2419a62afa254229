/*
 * Fills one list item with the pooled picture of one map and passes later updates on to that
 * picture. SetContent swaps the piece when the number changes, fits the item's height, then
 * forwards the index and cloud flag to the MapEnumContent. Host ties the item to the main map's
 * move-end event, which runs the picture's cloud animation. All of this goes through trans, which
 * is empty until a piece has been placed.
 */
#include "screens/map/MapitemPanel.h"

#include <string>

#include "engine/ui/rect_transform.h"
#include "resources/RPrefab.h"
#include "screens/map/MapEnumContent.h"
#include "screens/map/UIMainMapWindow.h"
#include "screens/map/UIPoolPieces.h"
#include "util/StringUtils.h"

void MapitemPanel::SetContent(const std::vector<std::any>& param) {
  if (param.size() < 2) return;
  const auto index = std::any_cast<std::int32_t>(param[0]);
  const bool holdCloudsOpen = std::any_cast<bool>(param[1]);
  // List index 0 becomes map 1 and the pool piece "Map1Enum".
  const std::int32_t n = index + 1;
  // The same map again keeps its picture; only its levels and clouds are brought up to date.
  if (n != mapID || !trans) {
    mapID = n;
    if (engine::Transform* shown = trans.get()) DespawnUIPoolPiece(shown->gameObject());
    // Cleared before spawning, so that a failed spawn leaves no picture and the next call with the
    // same index tries again.
    trans.Reset();
    const std::string name = StringUtils::LinkText({"Map", std::to_string(n), "Enum"});
    engine::GameObject* map = SpawnUIPoolPiece(name, RPrefab::kPrefabItemPath, &transform());
    if (!map) return;
    trans = &map->transform();
    FitHeightToMap();
  }
  if (auto* content = trans->gameObject().GetComponent<MapEnumContent>())
    content->SetContent({std::any(index), std::any(holdCloudsOpen)});
}

void MapitemPanel::FitHeightToMap() {
  auto* item = dynamic_cast<engine::RectTransform*>(&transform());
  auto* map = dynamic_cast<engine::RectTransform*>(trans.get());
  if (item && map) item->SetSizeWithCurrentAnchors(engine::Axis::Vertical, map->rect().height);
}

void MapitemPanel::Host(UIMainMapWindow& mainMap) {
  // The handler holds a Ref and checks it, since the event may fire after this item is gone.
  mainMap.OnMoveEndAction.Add([self = engine::Ref<MapitemPanel>(this)] {
    if (MapitemPanel* panel = self.get()) panel->YunAnimAtion();
  });
}

void MapitemPanel::YunAnimAtion() {
  engine::Transform* map = trans.get();
  if (auto* content = map ? map->gameObject().GetComponent<MapEnumContent>() : nullptr)
    content->YunAnimation();
}

std::unique_ptr<engine::Component> MapitemPanel::Clone() const {
  return std::make_unique<MapitemPanel>(*this);
}

void MapitemPanel::RemapReferences(const engine::CloneMap& map) {
  Content::RemapReferences(map);
  trans = map.Remap(trans);
}
