#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "core/TSingleton.h"
#include "engine/net/http_client.h"
#include "engine/net/http_request.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/object.h"
#include "engine/time/frame_loop.h"
#include "net/NetMessagePak.h"

// Sends the module's requests to the reading service and its plain downloads, through one HTTP
// client polled in the Network phase of every frame, and routes the replies to the message
// factory's dispatcher. Main thread only.
class NetWorkManager : public TSingleton<NetWorkManager> {
 public:
  using Action = std::function<void()>;
  using DownloadComplete =
      std::function<void(const std::string& url, std::span<const std::uint8_t> bytes)>;
  using DownloadFailed = std::function<void(const std::string& url)>;

  // Registers the requests with the message factory and starts polling the client each frame;
  // toasts of refused replies go to Toast::Show.
  void Init();

  // Sends `msg` (nothing happens without one) to the host's service address followed by the
  // packet's path, its parameters as form fields. When isSync, input is off until the request
  // ends and the loading window shows if it takes longer than half a second. An accepted reply
  // runs callBack; a request that brings no reply runs FailedBack (both may be empty).
  void SendMessage(std::shared_ptr<const NetMessagePak> msg, engine::HttpMethod methods,
                   bool isSync, Action callBack, Action FailedBack);

  // A GET of url; exactly one of onComplete and onFiled runs (when present). The request may
  // be kept to abort it.
  std::shared_ptr<engine::HttpRequest> HttpDownLoad(
      const std::string& url, DownloadComplete onComplete, DownloadFailed onFiled,
      engine::HttpRequest::Progress onDownloadProgress);

  // The proxy of every later request; the empty text removes it. A text that is not an http or
  // https address is logged and the earlier setting stays.
  void SetProxy(std::string_view url);

  // The first behaviour of the scene object "Main", kept once found; nullptr while there is no
  // such object. Valid during the call.
  engine::Behaviour* GetBehaviour();

  // The client every request goes through (tests wait on its sockets).
  engine::HttpClient& GetHttpClient() { return *m_HttpClient; }

 private:
  friend class TSingleton<NetWorkManager>;
  NetWorkManager();

  void OnMessageEnded(const engine::HttpRequest& request, const engine::HttpResponse* response,
                      bool isSync, const Action& callBack, const Action& FailedBack);
  void CancelLoadingWindow();

  // Lives as long as the process, as the manager does; so does its poll hook once added.
  std::unique_ptr<engine::HttpClient> m_HttpClient;
  engine::HookId m_PollHook;
  // Looked up again once its object is gone.
  engine::Ref<engine::Behaviour> m_Behaviour;
};
