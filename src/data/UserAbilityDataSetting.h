#pragma once

#include <any>
#include <memory>
#include <string>

#include "data/DataBase.h"
#include "net/MessageData.h"

// The latest accepted ability reply. Never saved.
class UserAbilityDataSetting : public DataBase {
 public:
  UserAbilityDataSetting();

  std::string Format() const override;
  // Replaces the reply with an empty one.
  void Clear() override;
  // Takes a UserAbilityData reply as the new reply; anything else leaves an empty one.
  UserAbilityDataSetting& Deserialize(const std::any& param) override;

  // Always present; shared read-only with the screens.
  const std::shared_ptr<const MessageData::UserAbilityData>& userAbilityData() const {
    return _userAbilityData;
  }

 private:
  std::shared_ptr<const MessageData::UserAbilityData> _userAbilityData;
};
