/*
 * Joins the two things known about a reply class, its request path and its handler, under one key.
 * Registration fills both maps; afterwards a packet is built from the path, and the reply is
 * passed on to the dispatcher by the same key.
 */
#include "net/MessageFactory.h"

#include "log/LogManager.h"
#include "net/MsgDef.h"

using LogUtil::LogManager;
using MessageData::ReplyType;

namespace {
constexpr std::size_t kInitialCapacity = 128;
}

MessageFactory::MessageFactory() {
  m_FactoryDic.reserve(kInitialCapacity);
}

void MessageFactory::Init() {
  Register(MsgDef::GetNetHandlerAttributes());
}

void MessageFactory::ReInit(std::span<const NetHandlerAttribute> registrations) {
  // Both maps must be emptied, because Register leaves existing keys alone and an old path or
  // handler would otherwise survive.
  m_FactoryDic.clear();
  m_MessageDispatch.Clear();
  Register(registrations);
}

void MessageFactory::Register(std::span<const NetHandlerAttribute> registrations) {
  for (const NetHandlerAttribute& attribute : registrations) {
    m_FactoryDic.try_emplace(attribute.msgType, attribute.MsgName);
    // Checking first avoids creating a handler that AddEntry would only discard.
    if (!m_MessageDispatch.HasEntry(attribute.msgType))
      m_MessageDispatch.AddEntry(attribute.msgType, MsgDef::CreateHandler(attribute.MsgHandler));
  }
}

std::unique_ptr<NetMessagePak> MessageFactory::CreateMessagePak(const ReplyType& type) const {
  auto path = m_FactoryDic.find(type);
  if (path == m_FactoryDic.end()) {
    LogManager::LogError("CreateMessagePak Error! MSG Type is " + type.FullName());
    return nullptr;
  }
  return std::make_unique<NetMessagePak>(type, path->second);
}

void MessageFactory::DispatchMessage(const engine::HttpRequest* req,
                                     const engine::HttpResponse* res,
                                     const MessageDispatch::Action& callBack) {
  m_MessageDispatch.DispatchMessage(req, res, callBack);
}
