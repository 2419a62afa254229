/*
 * Holds an ability reply that is swapped whole, so a screen that kept the earlier pointer goes on
 * reading the earlier reply.
 */
#include "data/UserAbilityDataSetting.h"

#include "data/ReplySetting.h"
#include "net/MessageDataJson.h"

UserAbilityDataSetting::UserAbilityDataSetting()
    : DataBase(Record_Type::none),
      _userAbilityData(std::make_shared<const MessageData::UserAbilityData>()) {}

std::string UserAbilityDataSetting::Format() const {
  return MessageData::WriteReply(*_userAbilityData);
}

void UserAbilityDataSetting::Clear() {
  _userAbilityData = std::make_shared<const MessageData::UserAbilityData>();
}

UserAbilityDataSetting& UserAbilityDataSetting::Deserialize(const std::any& param) {
  // TakeReply leaves the old reply in place when it refuses, hence Clear.
  if (!ReplySetting::TakeReply(param, _userAbilityData)) Clear();
  return *this;
}
