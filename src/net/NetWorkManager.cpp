/*
 * Carries a packet to the service and its outcome back to the caller. SendMessage turns the packet
 * into a tagged request, the client is polled by the hooks Init installs, and OnMessageEnded
 * either hands the reply to the dispatcher or reports the failure. Init has to run first, as it
 * registers the reply classes and starts the polling. Synchronous requests share one input switch,
 * one loading window and the scene object that carries the window's delay.
 */
#include "net/NetWorkManager.h"

#include <any>
#include <chrono>
#include <cmath>
#include <exception>
#include <string>
#include <utility>

#include "config/TextType.h"
#include "core/Global.h"
#include "core/Platform.h"
#include "engine/net/download.h"
#include "engine/net/http_proxy.h"
#include "engine/scene/game_object.h"
#include "engine/time/clock.h"
#include "engine/time/frame_hooks.h"
#include "engine/time/frame_idle.h"
#include "engine/time/time.h"
#include "engine/tween/tweens.h"
#include "log/LogManager.h"
#include "net/IMessageHandler.h"
#include "net/MessageFactory.h"
#include "ui/Toast.h"
#include "ui/UIManager.h"
#include "ui/WindowRoot.h"
#include "util/StringUtils.h"

using LogUtil::LogManager;

namespace {

constexpr double kLoadingWindowDelaySeconds = 0.5;
// Replies are a few kilobytes; a longer one is refused while it arrives, a transport failure.
constexpr std::size_t kMaxReplyBytes = 4u << 20;

// The time of the frame being run, unscaled, so that request time limits follow the frames the
// engine steps (a manual clock in tests, the real one in the program).
class FrameClock final : public engine::Clock {
 public:
  double Now() const override { return engine::Time::unscaledTimeAsDouble(); }
};

// A single static instance, so the reference given to the client stays valid after the constructor
// returns.
const FrameClock& TheFrameClock() {
  static const FrameClock clock;
  return clock;
}

void SetInputEnabled(bool enabled) {
  if (WindowRoot* root = WindowRoot::s_Current) root->SetEventSystemEnabled(enabled);
}

}  // namespace

NetWorkManager::NetWorkManager()
    : m_HttpClient(std::make_unique<engine::HttpClient>(TheFrameClock())) {}

void NetWorkManager::Init() {
  MessageFactory::Singleton()->Init();
  IMessageHandler::SetShowToast(&Toast::Show);
  // A repeated Init must not add a second poll hook. The lambdas hold a bare client pointer, which
  // relies on the client living as long as the process.
  if (!m_PollHook) {
    m_PollHook = engine::FrameHooks::Add(engine::FramePhase::Network,
                                         [client = m_HttpClient.get()] { client->Poll(); });
    // Between paced frames, replies are read and handled as they arrive, and the requests their
    // handlers send leave at once, so a chain of requests needs no frame per link.
    engine::FrameIdle::SetWaiter([client = m_HttpClient.get()](double seconds) {
      // Rounds down so that the wait does not outlast the idle time: 0.0167 s becomes 16 ms, and
      // anything under a millisecond becomes 0.
      client->Wait(std::chrono::milliseconds(static_cast<long>(std::floor(seconds * 1000))));
      client->Poll();
    });
  }
}

void NetWorkManager::SendMessage(std::shared_ptr<const NetMessagePak> msg,
                                 engine::HttpMethod methods, bool isSync, Action callBack,
                                 Action FailedBack) {
  if (!msg) return;
  if (isSync) {
    SetInputEnabled(false);
    // The delayed call is attached to this game object so that CancelLoadingWindow can find and
    // stop it there. Without the object the request is still sent, only without a loading window.
    if (engine::Behaviour* behaviour = GetBehaviour()) {
      engine::Tweens::DelayedCall(
          behaviour->gameObject(), kLoadingWindowDelaySeconds, engine::TimeMode::Unscaled,
          [] { UIManager::Singleton()->ShowWindow(UIWindowType::UI_NET_LOADER); });
    } else {
      LogManager::LogError("SendMessage: no scene object Main to carry the loading window");
    }
  }
  auto request = std::make_shared<engine::HttpRequest>(
      StringUtils::LinkText({Platform::GetHost(), msg->Url()}), methods,
      [this, isSync, callBack = std::move(callBack), FailedBack = std::move(FailedBack)](
          engine::HttpRequest& ended, const engine::HttpResponse* response) {
        OnMessageEnded(ended, response, isSync, callBack, FailedBack);
      });
  request->SetKeepAlive(true);
  request->SetDisableCache(true);
  request->SetMaxBodySize(kMaxReplyBytes);
  for (const auto& [name, value] : msg->GetParams()) request->AddField(name, value);
  // The dispatcher reads the reply class back from this tag; without it the reply would be logged
  // as unregistered and dropped.
  request->SetTag(msg->MsgType());
  m_HttpClient->Send(std::move(request));
}

void NetWorkManager::OnMessageEnded(const engine::HttpRequest& request,
                                    const engine::HttpResponse* response, bool isSync,
                                    const Action& callBack, const Action& FailedBack) {
  try {
    // Stops the delayed call before the window is hidden. For a reply after 0.2 s the window has
    // not opened yet, and the call left pending would open it at 0.5 s with the request already
    // over.
    CancelLoadingWindow();
    if (isSync) {
      // Input comes back before any callback runs. Done afterwards, it would undo the lock of a
      // synchronous request sent from callBack or FailedBack.
      SetInputEnabled(true);
      UIManager::Singleton()->HideWindow(UIWindowType::UI_NET_LOADER);
    }
    if (response != nullptr && request.state() == engine::HttpRequestState::Finished &&
        !response->body.empty()) {
      MessageFactory::Singleton()->GetMessageDispatch().DispatchMessage(&request, response,
                                                                        callBack);
      // Once a body has been dispatched, FailedBack no longer applies, even if the handler refuses
      // the reply or the conversion fails.
      return;
    }
    // Only synchronous requests tell the host and the user about a failure; others end quietly
    // apart from FailedBack.
    if (isSync) {
      const auto* type = std::any_cast<MessageData::ReplyType>(&request.tag());
      Platform::OnUnityError("network error! msg type is " +
                             (type != nullptr ? type->FullName() : std::string()));
      Toast::ShowWith(TEXT_TYPE::TEXT_INFO_POP_ERROR_UNKNOW);
    }
    if (FailedBack) FailedBack();
  } catch (const std::exception& failure) {
    LogManager::LogException(failure);
  }
}

void NetWorkManager::CancelLoadingWindow() {
  if (engine::Behaviour* behaviour = GetBehaviour()) engine::Tweens::Kill(behaviour->gameObject());
}

std::shared_ptr<engine::HttpRequest> NetWorkManager::HttpDownLoad(
    const std::string& url, DownloadComplete onComplete, DownloadFailed onFiled,
    engine::HttpRequest::Progress onDownloadProgress) {
  // Shares the client and its polling with SendMessage, but sets no reply class and bypasses
  // OnMessageEnded, so the outcome goes to the given callbacks alone.
  return engine::StartDownload(
      *m_HttpClient, url,
      {std::move(onComplete), std::move(onFiled), std::move(onDownloadProgress)});
}

void NetWorkManager::SetProxy(std::string_view url) {
  if (url.empty()) {
    engine::HttpProxy::Clear();
    return;
  }
  std::string why;
  if (!engine::HttpProxy::Set(url, &why))
    LogManager::LogError("SetProxy Error! " + std::string(url) + ": " + why);
}

engine::Behaviour* NetWorkManager::GetBehaviour() {
  // If Main exists but has no behaviour, nothing is kept, so nullptr is returned and the next call
  // searches again.
  if (!m_Behaviour) {
    if (engine::GameObject* main = engine::GameObject::Find("Main"))
      m_Behaviour = main->GetComponent<engine::Behaviour>();
  }
  return m_Behaviour.get();
}
