#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <string>

#include "data/DataBase.h"
#include "net/MessageData.h"

// The latest accepted bag reply. Never saved.
class BagDataSetting : public DataBase {
 public:
  BagDataSetting();

  std::string Format() const override;
  // Replaces the reply with an empty one.
  void Clear() override;
  // Takes a UserBagData reply as the new reply; anything else leaves an empty one.
  BagDataSetting& Deserialize(const std::any& param) override;

  // Always present; shared read-only with the screens.
  const std::shared_ptr<const MessageData::UserBagData>& bagData() const { return _bagData; }

  // The first bag entry whose itemId is itemID; it keeps the reply alive.
  std::shared_ptr<const MessageData::UserBagDataJsonTypes::Map> GetItem(std::int32_t itemID) const;

 private:
  std::shared_ptr<const MessageData::UserBagData> _bagData;
};
