#pragma once

#include <functional>
#include <memory>
#include <unordered_map>

#include "net/IMessageHandler.h"
#include "net/MessageDataType.h"

namespace engine {
class HttpRequest;
struct HttpResponse;
}  // namespace engine

// Hands each reply to the handler of its reply class. Filled once at start-up, read afterwards.
class MessageDispatch {
 public:
  using Action = std::function<void()>;

  MessageDispatch();

  bool HasEntry(const MessageData::ReplyType& type) const;
  // Replaces nothing: a reply class keeps the first entry it got. `handler` may be absent, and
  // the replies of that class are then dropped without a word.
  void AddEntry(const MessageData::ReplyType& type, std::unique_ptr<IMessageHandler> handler);
  void Clear() { m_HandlesDic.clear(); }

  // `req` is the ended request, tagged with its reply class; `res` its response. Converts the
  // body, lets the handler check and store it and, when it was accepted, runs `callBack` (may
  // be empty). A failure of the conversion, the handler or `callBack` is logged, sent to the
  // host and shown as the unknown-error toast.
  void DispatchMessage(const engine::HttpRequest* req, const engine::HttpResponse* res,
                       const Action& callBack);

 private:
  // Lives as long as the process.
  std::unordered_map<MessageData::ReplyType, std::unique_ptr<IMessageHandler>> m_HandlesDic;
};
