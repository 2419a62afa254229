/*
 * Keeps the bag reply as a read-only shared object that is replaced whole, so a holder of the
 * previous reply goes on reading unchanged data.
 */
#include "data/BagDataSetting.h"

#include "data/ReplySetting.h"
#include "net/MessageDataJson.h"

BagDataSetting::BagDataSetting()
    : DataBase(Record_Type::none), _bagData(std::make_shared<const MessageData::UserBagData>()) {}

std::string BagDataSetting::Format() const {
  return MessageData::WriteReply(*_bagData);
}

void BagDataSetting::Clear() {
  // An empty reply, not null, because Format dereferences the pointer without a check.
  _bagData = std::make_shared<const MessageData::UserBagData>();
}

BagDataSetting& BagDataSetting::Deserialize(const std::any& param) {
  if (!ReplySetting::TakeReply(param, _bagData)) Clear();
  return *this;
}

std::shared_ptr<const MessageData::UserBagDataJsonTypes::Map> BagDataSetting::GetItem(
    std::int32_t itemID) const {
  return ReplySetting::FindEntry(_bagData, &MessageData::UserBagDataJsonTypes::Map::itemId, itemID);
}
