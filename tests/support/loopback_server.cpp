#include "loopback_server.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

// Ignores case, as HTTP header names do. The casts matter because std::tolower is undefined for
// negative char values.
bool SameName(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

}  // namespace

bool RecordedRequest::HasHeader(std::string_view name) const {
  return std::any_of(headers.begin(), headers.end(),
                     [&](const auto& header) { return SameName(header.first, name); });
}

// The first matching header wins. An absent header and an empty one both give an empty string;
// HasHeader tells them apart.
std::string RecordedRequest::Header(std::string_view name) const {
  for (const auto& [key, value] : headers)
    if (SameName(key, name)) return value;
  return {};
}

LoopbackReply LoopbackReply::Text(int status, std::string body) {
  LoopbackReply reply;
  reply.status = status;
  reply.body = std::move(body);
  return reply;
}

LoopbackReply LoopbackReply::Json(std::string body) {
  LoopbackReply reply = Text(200, std::move(body));
  reply.contentType = "application/json";
  return reply;
}

LoopbackReply LoopbackReply::Html(int status, std::string body) {
  LoopbackReply reply = Text(status, std::move(body));
  reply.contentType = "text/html";
  return reply;
}

LoopbackReply LoopbackReply::CloseWithoutAnswer() {
  LoopbackReply reply;
  reply.kind = Kind::Close;
  return reply;
}

LoopbackReply LoopbackReply::RawBytes(std::string bytes) {
  LoopbackReply reply;
  reply.kind = Kind::Raw;
  reply.raw = std::move(bytes);
  return reply;
}

// The head is sent once, then the chunk again and again, with the interval before each, until a
// write fails.
LoopbackReply LoopbackReply::Endless(std::string head, std::string chunk,
                                     std::chrono::milliseconds interval) {
  LoopbackReply reply;
  reply.kind = Kind::Stream;
  reply.raw = std::move(head);
  reply.chunk = std::move(chunk);
  reply.interval = interval;
  return reply;
}

namespace {

// Everything but the recorded requests, the handler and the hold flag belongs to the server's
// thread. Declared first, the io_context goes last: held sessions die while it still exists.
struct ServerCore {
  using Handler = LoopbackServer::Handler;

  asio::io_context io;
  tcp::acceptor acceptor{io};
  std::thread thread;
  int connections = 0;
  // Replies waiting for ReleaseReplies.
  std::vector<std::function<void()>> held;

  mutable std::mutex mutex;
  mutable std::condition_variable arrived;
  std::vector<RecordedRequest> requests;
  Handler handler;
  bool holding = false;

  // Runs on the server's thread. The handler is copied under the lock but called outside it, so it
  // may itself use the server's locking methods without deadlock. The request is stored before the
  // handler runs, and with no handler a default reply is sent.
  LoopbackReply Answer(const RecordedRequest& request) {
    Handler current;
    {
      std::lock_guard lock(mutex);
      requests.push_back(request);
      current = handler;
    }
    arrived.notify_all();
    return current ? current(request) : LoopbackReply{};
  }

  // Runs `reply` now, or once replies are released.
  void WhenReleased(std::function<void()> reply) {
    bool hold;
    {
      std::lock_guard lock(mutex);
      hold = holding;
    }
    if (hold)
      held.push_back(std::move(reply));
    else
      reply();
  }

  void Accept();
};

// One accepted connection: reads requests one after the other and answers each.
class Session : public std::enable_shared_from_this<Session> {
 public:
  Session(ServerCore& server, tcp::socket socket, int connection)
      : server_(server),
        socket_(std::move(socket)),
        timer_(socket_.get_executor()),
        connection_(connection) {}

  void Start() {
    NewRequest();
    Parse();
  }

 private:
  // A parser serves one message only, so each request gets a new one. Eager mode lets it go on
  // from the header into the body in one call; the body limit is 64 << 20 = 67,108,864 bytes. The
  // read buffer is left alone, since it may already hold the start of the next request.
  void NewRequest() {
    parser_.emplace();
    parser_->eager(true);
    parser_->body_limit(64u << 20);
    raw_.clear();
  }

  // Feeds the parser what was read, keeping the consumed bytes as the raw request.
  void Parse() {
    while (buffer_.size() > 0) {
      beast::error_code error;
      const std::size_t used = parser_->put(buffer_.data(), error);
      raw_.append(static_cast<const char*>(buffer_.data().data()), used);
      buffer_.consume(used);
      // Not a failure: the header is incomplete, so the unconsumed bytes stay in the buffer until
      // more arrive.
      if (error == http::error::need_more) break;
      if (error) return Close();
      if (parser_->is_done()) return OnRequest();
      // Without progress the loop would spin on the same bytes.
      if (used == 0) break;
    }
    ReadMore();
  }

  void ReadMore() {
    socket_.async_read_some(buffer_.prepare(64 * 1024),
                            [self = shared_from_this()](beast::error_code error, std::size_t n) {
                              if (error) return self->Close();
                              // Only the n bytes really received become readable, out of the 64
                              // KiB prepared.
                              self->buffer_.commit(n);
                              self->Parse();
                            });
  }

  void OnRequest() {
    const http::request<http::string_body>& message = parser_->get();
    RecordedRequest request;
    request.raw = raw_;
    request.method = std::string(message.method_string());
    request.target = std::string(message.target());
    for (const auto& field : message)
      request.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
    request.body = message.body();
    request.connection = connection_;
    const bool keepAlive = message.keep_alive();
    LoopbackReply reply = server_.Answer(request);
    // The delay is applied inside this callback, so for a held reply it starts counting at the
    // release.
    server_.WhenReleased([self = shared_from_this(), reply = std::move(reply), keepAlive] {
      self->AfterDelay(reply, keepAlive);
    });
  }

  void AfterDelay(const LoopbackReply& reply, bool keepAlive) {
    if (reply.delay.count() <= 0) return Act(reply, keepAlive);
    timer_.expires_after(reply.delay);
    timer_.async_wait([self = shared_from_this(), reply, keepAlive](beast::error_code error) {
      if (!error) self->Act(reply, keepAlive);
    });
  }

  void Act(const LoopbackReply& reply, bool keepAlive) {
    switch (reply.kind) {
      case LoopbackReply::Kind::Close:
        return Close();
      case LoopbackReply::Kind::Raw:
        // The asynchronous write does not copy its buffer, so the bytes live in a member until it
        // completes.
        rawReply_ = reply.raw;
        return asio::async_write(
            socket_, asio::buffer(rawReply_),
            [self = shared_from_this()](beast::error_code, std::size_t) { self->Close(); });
      case LoopbackReply::Kind::Stream:
        rawReply_ = reply.raw;
        return asio::async_write(
            socket_, asio::buffer(rawReply_),
            [self = shared_from_this(), reply](beast::error_code error, std::size_t) {
              if (error) return self->Close();
              self->StreamChunk(reply);
            });
      case LoopbackReply::Kind::Answer:
        return Write(reply, keepAlive);
    }
  }

  void StreamChunk(const LoopbackReply& reply) {
    timer_.expires_after(reply.interval);
    timer_.async_wait([self = shared_from_this(), reply](beast::error_code error) {
      if (error) return;
      self->rawReply_ = reply.chunk;
      asio::async_write(self->socket_, asio::buffer(self->rawReply_),
                        [self, reply](beast::error_code error, std::size_t) {
                          if (error) return self->Close();
                          self->StreamChunk(reply);
                        });
    });
  }

  void Write(const LoopbackReply& reply, bool keepAlive) {
    response_.emplace(static_cast<http::status>(reply.status), 11);
    response_->set(http::field::content_type, reply.contentType);
    // set replaces an existing field, so a Content-Type given here overrides the one above, and of
    // a repeated name only the last value is sent.
    for (const auto& [name, value] : reply.headers) response_->set(name, value);
    response_->body() = reply.body;
    response_->keep_alive(keepAlive);
    // Derives Content-Length from the body, so the body must be set by now.
    response_->prepare_payload();
    http::async_write(socket_, *response_,
                      [self = shared_from_this(), keepAlive](beast::error_code error, std::size_t) {
                        if (error || !keepAlive) return self->Close();
                        self->NewRequest();
                        // Parses before reading, as the next request may already be in the buffer.
                        self->Parse();
                      });
  }

  // Errors are ignored because the peer may have disconnected already.
  void Close() {
    beast::error_code ignored;
    socket_.shutdown(tcp::socket::shutdown_both, ignored);
    socket_.close(ignored);
  }

  ServerCore& server_;
  tcp::socket socket_;
  asio::steady_timer timer_;
  int connection_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  std::string raw_;
  std::optional<http::response<http::string_body>> response_;
  std::string rawReply_;
};

// Accepts one connection, then queues itself again; an error ends the accepting. Connections are
// numbered from 1.
void ServerCore::Accept() {
  acceptor.async_accept([this](beast::error_code error, tcp::socket socket) {
    if (error) return;
    std::make_shared<Session>(*this, std::move(socket), ++connections)->Start();
    Accept();
  });
}

}  // namespace

struct LoopbackServer::Impl : ServerCore {};

LoopbackServer::LoopbackServer(Handler handler) : impl_(std::make_unique<Impl>()) {
  impl_->handler = std::move(handler);
  // Port 0 lets the system pick a free port, which port() reads back.
  const tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), 0);
  impl_->acceptor.open(endpoint.protocol());
  impl_->acceptor.bind(endpoint);
  impl_->acceptor.listen();
  // Queued before the thread starts: with no work pending, run() would return at once.
  impl_->Accept();
  impl_->thread = std::thread([impl = impl_.get()] { impl->io.run(); });
}

// Stopping drops pending work instead of waiting for it, though a handler already running finishes
// first. The join must come before the members are destroyed.
LoopbackServer::~LoopbackServer() {
  impl_->io.stop();
  impl_->thread.join();
}

std::uint16_t LoopbackServer::port() const {
  return impl_->acceptor.local_endpoint().port();
}

std::string LoopbackServer::url(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(port()) + std::string(path);
}

void LoopbackServer::SetHandler(Handler handler) {
  std::lock_guard lock(impl_->mutex);
  impl_->handler = std::move(handler);
}

std::vector<RecordedRequest> LoopbackServer::requests() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->requests;
}

// Counts all requests since the server started, so an already reached count returns true at once.
bool LoopbackServer::WaitForRequests(std::size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(impl_->mutex);
  return impl_->arrived.wait_for(lock, timeout, [&] { return impl_->requests.size() >= count; });
}

void LoopbackServer::HoldReplies() {
  std::lock_guard lock(impl_->mutex);
  impl_->holding = true;
}

void LoopbackServer::ReleaseReplies() {
  {
    std::lock_guard lock(impl_->mutex);
    impl_->holding = false;
  }
  // The held list belongs to the server's thread.
  asio::post(impl_->io, [impl = impl_.get()] {
    // A request that still saw the flag set has stored its reply before this step runs, as both
    // happen on one thread, so none is left behind.
    std::vector<std::function<void()>> replies = std::move(impl->held);
    impl->held.clear();
    for (const auto& reply : replies) reply();
  });
}
