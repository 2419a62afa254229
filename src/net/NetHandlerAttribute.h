#pragma once

#include <string>

#include "net/MessageDataType.h"

// One request of the reading service: the reply class that keys it, the path it is requested
// from and the name of the handler class that checks and stores its replies.
struct NetHandlerAttribute {
  MessageData::ReplyType msgType;
  // Appended to the host's service address as it stands.
  std::string MsgName;
  // A class name; one that names no handler class leaves the replies without a handler.
  std::string MsgHandler;
};
