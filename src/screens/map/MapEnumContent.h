#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <vector>

#include "data/MapDataSetting.h"
#include "engine/scene/clone_map.h"
#include "engine/scene/game_object.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "ui/Content.h"

// One map picture: its level slots (children of `Btn`, each marked with a BtnIndex) get a level
// button each, and the current level's slot the book animation; the two cloud halves cover the
// map while the user has not reached it. Reused from the UI pool: each fill replaces the
// buttons of every slot.
class MapEnumContent : public Content {
 public:
  // Half the map's width: where an opened cloud half sits, off the map.
  static constexpr float kOpenCloudX = 375.0f;

  MapEnumContent() = default;
  // Authored state only.
  MapEnumContent(const MapEnumContent& other);

  // param: (the map's list index as std::int32_t, hold the clouds open as bool).
  void SetContent(const std::vector<std::any>& param) override;
  // Slides the clouds shut over a map not reached yet; the first map to close on a first visit
  // ends that visit (see UIMainMapWindow::EndFirstEnter).
  void YunAnimation();
  // Whether YunAnimation would close the clouds of this map now.
  bool ClosesClouds() const;
  // The highest map index left uncovered at the user's current level; 0 without map data.
  static std::int32_t GetCurrentShowIndex();

  std::unique_ptr<engine::Component> Clone() const override;
  void RemapReferences(const engine::CloneMap& map) override;

  // Authored.
  engine::Ref<engine::GameObject> Btn;
  engine::Ref<engine::GameObject> Yun;
  engine::Ref<engine::Transform> yunLeft;
  engine::Ref<engine::Transform> yunRight;

  std::int32_t mapIndex = 0;

 private:
  void PlaceClouds(bool open);
  // False at a slot without BtnIndex: the slots after it are left as they are.
  static bool FillSlot(engine::Transform& slot, const MapDataSetting& setting,
                       std::int32_t currentLevel);
  static void PlayBook(engine::GameObject& book);
  void OnCloudsClosed();
};
