#pragma once

#include <any>
#include <memory>
#include <string>

#include "data/BagDataSetting.h"
#include "data/DataManager.h"
#include "data/MapDataSetting.h"
#include "data/UserAbilityDataSetting.h"
#include "engine/platform/exceptions.h"
#include "net/IMessageHandler.h"
#include "net/MessageData.h"

// Stores an accepted reply of ReplyT in the data manager as the current SettingT, replacing the
// previous one; a refused reply leaves the stored setting as it was.
template <class ReplyT, class SettingT>
class ReplyStoringHandler : public IMessageHandler {
 public:
  bool Process(const engine::HttpRequest& /*req*/, const std::any& data) override {
    if (!data.has_value()) return false;
    const auto* reply = std::any_cast<std::shared_ptr<ReplyT>>(&data);
    if (reply == nullptr)
      throw engine::InvalidOperationException("a reply of another class reached the handler of " +
                                              std::string(ReplyT::FullName));
    if (*reply == nullptr) return false;
    if (!ProcessErrorCode((*reply)->code, (*reply)->msg)) return false;
    DataManager::Singleton()->Deserialize<SettingT>(data);
    return true;
  }
};

class MapDataHandler : public ReplyStoringHandler<MessageData::MapData, MapDataSetting> {};

class UserAbilityDataHandler
    : public ReplyStoringHandler<MessageData::UserAbilityData, UserAbilityDataSetting> {};

class UserBagDataHandler : public ReplyStoringHandler<MessageData::UserBagData, BagDataSetting> {};
