// Server reply texts into each reply type: a conversion either gives the reply or throws.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string_view>

#include "engine/platform/application.h"
#include "net/MessageData.h"
#include "net/MessageDataType.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const MessageData::ReplyType* const kTypes[] = {
      &MessageData::ReplyTypeOf<MessageData::MapData>(),
      &MessageData::ReplyTypeOf<MessageData::UserAbilityData>(),
      &MessageData::ReplyTypeOf<MessageData::UserBagData>()};
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const MessageData::ReplyType* type : kTypes) {
    try {
      type->Convert(text);
    } catch (const std::exception&) {
    }
  }
  return 0;
}
