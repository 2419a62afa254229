#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/scene/clone_map.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "ui/Content.h"

class UIMainMapWindow;

// The panel of one list item of the main map: it puts the picture of one map (a MapEnumContent
// "MapNEnum" from the UI pool) into the list item, and the list item takes the map's height.
// It swaps the picture only when given another list index.
class MapitemPanel : public Content {
 public:
  MapitemPanel() = default;
  // Authored state only: the copy shows no map yet.
  MapitemPanel(const MapitemPanel& other) : Content(other) {}

  // param: (the list index as std::int32_t, hold the clouds open as bool).
  void SetContent(const std::vector<std::any>& param) override;
  // Closes this item's clouds when the map's entry movement ends; once per list item.
  void Host(UIMainMapWindow& mainMap);

  std::unique_ptr<engine::Component> Clone() const override;
  void RemapReferences(const engine::CloneMap& map) override;

  // The map picture placed in this item; absent at first.
  engine::Ref<engine::Transform> trans;
  // The 1-based number of the map shown; -1 before the first.
  std::int32_t mapID = -1;

 private:
  void YunAnimAtion();
  void FitHeightToMap();
};
