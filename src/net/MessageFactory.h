#pragma once

#include <memory>
#include <span>
#include <string>
#include <unordered_map>

#include "core/TSingleton.h"
#include "net/MessageDataType.h"
#include "net/MessageDispatch.h"
#include "net/NetHandlerAttribute.h"
#include "net/NetMessagePak.h"

// Knows, per reply class, the path it is requested from and the handler of its replies; builds
// the packets and owns the dispatcher. Main thread only.
class MessageFactory : public TSingleton<MessageFactory> {
 public:
  // Registers MsgDef's declarations, creating one handler per reply class.
  void Init();
  // Forgets every registration, then registers `registrations` as Init does (tests).
  void ReInit(std::span<const NetHandlerAttribute> registrations);

  // Absent, with an error line, for a reply class without registration.
  std::unique_ptr<NetMessagePak> CreateMessagePak(const MessageData::ReplyType& type) const;

  void DispatchMessage(const engine::HttpRequest* req, const engine::HttpResponse* res,
                       const MessageDispatch::Action& callBack);
  MessageDispatch& GetMessageDispatch() { return m_MessageDispatch; }

 private:
  friend class TSingleton<MessageFactory>;
  MessageFactory();

  // In order; a reply class that already has a path or an entry keeps it.
  void Register(std::span<const NetHandlerAttribute> registrations);

  std::unordered_map<MessageData::ReplyType, std::string> m_FactoryDic;
  MessageDispatch m_MessageDispatch;
};
