#pragma once

#include <memory>
#include <span>
#include <string_view>

#include "net/IMessageHandler.h"
#include "net/NetHandlerAttribute.h"

// Where the module's requests are declared: the registrations it carries, and the handler
// classes a registration may name.
class MsgDef {
 public:
  MsgDef() = delete;

  // In declaration order; when two name the same reply class, the first one counts.
  static std::span<const NetHandlerAttribute> GetNetHandlerAttributes();

  // A new instance of the handler class of that name, or absent when there is no such class.
  static std::unique_ptr<IMessageHandler> CreateHandler(std::string_view className);
};
