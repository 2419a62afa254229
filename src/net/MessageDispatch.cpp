/*
 * Turns an ended request into a call on the handler kept for its reply class. The request's tag
 * carries the class key, and that one key both finds the handler and converts the body. Entries
 * must be added before the first reply arrives, since a class without an entry is logged and its
 * reply goes no further.
 */
#include "net/MessageDispatch.h"

#include <any>
#include <exception>
#include <string>

#include "config/TextType.h"
#include "core/Platform.h"
#include "engine/net/http_request.h"
#include "engine/platform/exceptions.h"
#include "log/LogManager.h"
#include "ui/Toast.h"

using LogUtil::LogManager;
using MessageData::ReplyType;

namespace {

constexpr std::size_t kInitialCapacity = 128;

void ReportFailure(const std::exception& failure) {
  LogManager::LogException(failure);
  Platform::OnUnityError(engine::RenderException(failure));
  Toast::ShowWith(TEXT_TYPE::TEXT_INFO_POP_ERROR_UNKNOW);
}

}  // namespace

MessageDispatch::MessageDispatch() {
  m_HandlesDic.reserve(kInitialCapacity);
}

bool MessageDispatch::HasEntry(const ReplyType& type) const {
  return m_HandlesDic.contains(type);
}

void MessageDispatch::AddEntry(const ReplyType& type, std::unique_ptr<IMessageHandler> handler) {
  m_HandlesDic.try_emplace(type, std::move(handler));
}

void MessageDispatch::DispatchMessage(const engine::HttpRequest* req,
                                      const engine::HttpResponse* res, const Action& callBack) {
  if (req == nullptr || res == nullptr || res->body.empty()) return;
  // The pointer form of any_cast gives null, not an exception, when the request has no tag or one
  // of another type. Such a request is then logged as unregistered, with an empty type name.
  const auto* type = std::any_cast<ReplyType>(&req->tag());
  const std::string typeName = type != nullptr ? type->FullName() : std::string();
  auto entry = type != nullptr ? m_HandlesDic.find(*type) : m_HandlesDic.end();
  if (entry == m_HandlesDic.end()) {
    LogManager::LogError("MessageDispatch DispatchMessage Error! , Message Type " + typeName +
                         "Not Registed!");
    return;
  }
  IMessageHandler* handler = entry->second.get();
  if (handler == nullptr) return;
  try {
    std::any data = type->Convert(res->body);
    // A body holding the JSON literal null converts to an empty any, so neither the handler nor
    // callBack runs for it.
    if (!data.has_value()) {
      LogManager::LogError("MessageDispatch DispatchMessage Error! , Message Type " + typeName);
      return;
    }
    if (handler->Process(*req, data) && callBack) callBack();
  } catch (const std::exception& failure) {
    ReportFailure(failure);
  }
}
