#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One request as it arrived at a LoopbackServer.
struct RecordedRequest {
  // The bytes of the request line, the headers and the body, exactly as received.
  std::string raw;
  std::string method;
  // As in the request line: the path and any query.
  std::string target;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  // 1 for the first connection the server accepted, 2 for the next, ...
  int connection = 0;

  bool HasHeader(std::string_view name) const;
  // The value of the first header of that name (case-insensitive), empty when absent.
  std::string Header(std::string_view name) const;
};

// What the server does with one request.
struct LoopbackReply {
  enum class Kind {
    Answer,
    // Closes the connection without a byte of answer.
    Close,
    // Sends `raw` as it stands, then closes the connection.
    Raw,
    // Sends `raw`, then `chunk` again and again, `interval` apart, until the client goes.
    Stream,
  };

  Kind kind = Kind::Answer;
  int status = 200;
  std::string body;
  std::string contentType = "text/plain";
  std::vector<std::pair<std::string, std::string>> headers;
  std::string raw;
  std::string chunk;
  std::chrono::milliseconds interval{0};
  // Real time to wait before acting.
  std::chrono::milliseconds delay{0};

  static LoopbackReply Text(int status, std::string body);
  static LoopbackReply Json(std::string body);
  static LoopbackReply Html(int status, std::string body);
  static LoopbackReply CloseWithoutAnswer();
  static LoopbackReply RawBytes(std::string bytes);
  // A hostile peer: `head`, then `chunk` without end.
  static LoopbackReply Endless(std::string head, std::string chunk,
                               std::chrono::milliseconds interval);
};

// An HTTP/1.1 server on 127.0.0.1, on a port the system picks, serving on its own thread from
// construction to destruction (which drops open connections). It records every request and
// answers it as the handler says; connections are kept alive when the client asks so.
class LoopbackServer {
 public:
  // Runs on the server's thread, once per request. Without one, every request gets
  // LoopbackReply{}: 200 with an empty body.
  using Handler = std::function<LoopbackReply(const RecordedRequest&)>;

  explicit LoopbackServer(Handler handler = {});
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  std::uint16_t port() const;
  // "http://127.0.0.1:<port>" followed by `path`.
  std::string url(std::string_view path = "/") const;

  void SetHandler(Handler handler);

  // Every request so far, in the order they arrived.
  std::vector<RecordedRequest> requests() const;
  // Blocks until `count` requests arrived or `timeout` passed; whether they arrived.
  bool WaitForRequests(std::size_t count,
                       std::chrono::milliseconds timeout = std::chrono::seconds(5)) const;

  // While held, each reply waits after its request was recorded, until ReleaseReplies.
  void HoldReplies();
  void ReleaseReplies();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
