/*
 * Holds the table of requests and the table that turns a handler class name into an object. The
 * two are tied only by text: a registration names its handler class, and CreateHandler looks that
 * name up when the registration is processed.
 */
#include "net/MsgDef.h"

#include <array>

#include "net/MessageData.h"
#include "net/ReplyHandlers.h"

using MessageData::ReplyTypeOf;

namespace {

template <class HandlerT>
std::unique_ptr<IMessageHandler> Create() {
  return std::make_unique<HandlerT>();
}

struct HandlerClass {
  std::string_view name;
  std::unique_ptr<IMessageHandler> (*create)();
};

// Each name must match the registration's spelling exactly, case included. A mismatch gives a null
// handler, not an error.
constexpr std::array kHandlerClasses{
    HandlerClass{"MapDataHandler", &Create<MapDataHandler>},
    HandlerClass{"UserAbilityDataHandler", &Create<UserAbilityDataHandler>},
    HandlerClass{"UserBagDataHandler", &Create<UserBagDataHandler>},
};

}  // namespace

std::span<const NetHandlerAttribute> MsgDef::GetNetHandlerAttributes() {
  // Static because the returned span only points into the array, which must outlive the call.
  static const std::array attributes{
      NetHandlerAttribute{ReplyTypeOf<MessageData::MapData>(), "/vellumtor/famous/map",
                          "MapDataHandler"},
      NetHandlerAttribute{ReplyTypeOf<MessageData::UserAbilityData>(),
                          "/vellumtor/famous/user-ability", "UserAbilityDataHandler"},
      NetHandlerAttribute{ReplyTypeOf<MessageData::UserBagData>(), "/vellumtor/famous/user-bag",
                          "UserBagDataHandler"},
  };
  return attributes;
}

std::unique_ptr<IMessageHandler> MsgDef::CreateHandler(std::string_view className) {
  for (const HandlerClass& handlerClass : kHandlerClasses)
    if (handlerClass.name == className) return handlerClass.create();
  return nullptr;
}
