/*
 * Builds a request packet by copying the host's values at construction, so a token that changes
 * later does not reach a packet already built.
 */
#include "net/NetMessagePak.h"

#include "core/Platform.h"

NetMessagePak::NetMessagePak(MessageData::ReplyType msgType, std::string url)
    : m_Url(std::move(url)), m_MsgType(std::move(msgType)) {
  m_Params.emplace_back("source", Platform::GetSoucre());
  m_Params.emplace_back("version", Platform::GetVersion());
  m_Params.emplace_back("token", Platform::GetToken());
  m_Params.emplace_back("categoryId", std::to_string(Platform::GetCategoryId()));
  m_Params.emplace_back("UUID", Platform::GetUUID());
  m_Params.emplace_back("tourist", Platform::GetIsTourist());
}
