/*
 * Builds the message for a reply type through the factory and hands it, with both callbacks moved
 * along, to the network manager as a blocking GET.
 */
#include "net/BlockingRequest.h"

#include <memory>
#include <utility>

#include "net/MessageFactory.h"

void SendBlockingGet(const MessageData::ReplyType& type, NetWorkManager::Action callBack,
                     NetWorkManager::Action failedBack) {
  std::shared_ptr<const NetMessagePak> message =
      MessageFactory::Singleton()->CreateMessagePak(type);
  NetWorkManager::Singleton()->SendMessage(std::move(message), engine::HttpMethod::Get, true,
                                           std::move(callBack), std::move(failedBack));
}
