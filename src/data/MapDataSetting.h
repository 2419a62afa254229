#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <string>

#include "data/DataBase.h"
#include "data/LevelState.h"
#include "net/MessageData.h"

// The latest accepted map reply, and the level questions the map screens ask of it. Never saved.
class MapDataSetting : public DataBase {
 public:
  MapDataSetting();

  std::string Format() const override;
  // Replaces the reply with an empty one.
  void Clear() override;
  // Takes a MapData reply as the new reply; anything else leaves an empty one.
  MapDataSetting& Deserialize(const std::any& param) override;

  // Always present; shared read-only with the screens.
  const std::shared_ptr<const MessageData::MapData>& mapData() const { return _mapData; }

  // The first level whose task is taskID; it keeps the reply alive.
  std::shared_ptr<const MessageData::MapDataJsonTypes::Map> GetLevelData(std::int32_t taskID) const;
  LevelState GetLevelState(std::int32_t taskID) const;

 private:
  std::shared_ptr<const MessageData::MapData> _mapData;
};
