#pragma once

#include <string>
#include <utility>
#include <vector>

#include "net/MessageDataType.h"

// One request to the reading service, built when it is about to be sent and dropped after.
class NetMessagePak {
 public:
  // Name and value, in the order they were added.
  using Params = std::vector<std::pair<std::string, std::string>>;

  // Asks the host for the six identity values, in the order they are sent: source, version,
  // token, categoryId, UUID, tourist.
  NetMessagePak(MessageData::ReplyType msgType, std::string url);

  // The request path, without the service address.
  const std::string& Url() const { return m_Url; }
  const MessageData::ReplyType& MsgType() const { return m_MsgType; }
  const Params& GetParams() const { return m_Params; }

 private:
  std::string m_Url;
  MessageData::ReplyType m_MsgType;
  Params m_Params;
};
