/*
 * Holds a map reply and derives a level's state from its text fields, which are converted at every
 * question rather than once on arrival.
 */
#include "data/MapDataSetting.h"

#include "data/ReplySetting.h"
#include "net/MessageDataJson.h"
#include "util/StringUtils.h"

MapDataSetting::MapDataSetting()
    : DataBase(Record_Type::none), _mapData(std::make_shared<const MessageData::MapData>()) {}

std::string MapDataSetting::Format() const {
  return MessageData::WriteReply(*_mapData);
}

void MapDataSetting::Clear() {
  _mapData = std::make_shared<const MessageData::MapData>();
}

MapDataSetting& MapDataSetting::Deserialize(const std::any& param) {
  if (!ReplySetting::TakeReply(param, _mapData)) Clear();
  return *this;
}

std::shared_ptr<const MessageData::MapDataJsonTypes::Map> MapDataSetting::GetLevelData(
    std::int32_t taskID) const {
  return ReplySetting::FindEntry(_mapData, &MessageData::MapDataJsonTypes::Map::task, taskID);
}

LevelState MapDataSetting::GetLevelState(std::int32_t taskID) const {
  const auto level = GetLevelData(taskID);
  if (!level) return LevelState::Lock;
  if (StringUtils::StringToInt(level->islock) == 1) return LevelState::Lock;
  // One conversion a statement, so their error lines come in this order.
  const std::int32_t task = StringUtils::StringToInt(level->task);
  // The data needs no check here: GetLevelData found a level, which FindEntry does only when data
  // is present.
  const std::int32_t userPosition = StringUtils::StringToInt(_mapData->data->userPosition);
  if (task > userPosition) return LevelState::Lock;
  const std::int32_t stars = StringUtils::StringToInt(level->stars);
  const std::int32_t have = StringUtils::StringToInt(level->starhave);
  // Tested before the zero case, so a level with 0 stars to earn counts as ReadFull. With 3 to
  // earn, 0 gives CanRead, 2 AlreadyRead and 3 ReadFull.
  if (have >= stars) return LevelState::ReadFull;
  return have < 1 ? LevelState::CanRead : LevelState::AlreadyRead;
}
