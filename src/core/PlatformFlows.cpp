#include "core/Platform.h"

#include "log/LogManager.h"
#include "net/BlockingRequest.h"
#include "net/MessageData.h"
#include "ui/UIManager.h"

// The host's follow-ups of a finished reading and a finished purchase. They send requests and
// open windows, so they sit at the top beside ClientApp; the rest of Platform is the host bridge
// that the transport and the window root call from below.

using LogUtil::LogManager;

void Platform::OnReadComplete(const std::string& taskID) {
  LogManager::Log("OnReadComplete");
  SendBlockingGet(MessageData::ReplyTypeOf<MessageData::MapData>(), [taskID] {
    UIManager::Singleton()->ShowWindow("UIMainMapWindow");
    SendBlockingGet(MessageData::ReplyTypeOf<MessageData::UserBagData>(),
                    [taskID] { UIManager::Singleton()->ShowWindow("UIGetAwardWindow", taskID); });
  });
}

void Platform::OnBuyComplete() {
  LogManager::Log("OnBuyCompletecd");
  SendBlockingGet(MessageData::ReplyTypeOf<MessageData::MapData>(),
                  [] { UIManager::Singleton()->ShowWindow("UIMainMapWindow"); });
}
