// Sections: what goes over the wire; how requests end; time limits; abort; progress and order.
#include "engine/net/http_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/platform/exceptions.h"
#include "http_test_fixture.h"
#include "support/log_capture.h"

namespace {

using engine::FormField;
using engine::HttpMethod;
using engine::HttpRequest;
using engine::HttpRequestState;
using testing::HasSubstr;
using testing::StartsWith;

std::string Repeat(const std::string& unit, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += unit;
  return text;
}

// ---- What goes over the wire ----

const struct {
  // Rows are sent to the same path, with the fields added in the order listed.
  const char* name;
  HttpMethod method;
  std::vector<FormField> fields;
  // The target is the bare path, without host or query: fields of a GET travel in its body too.
  const char* requestLine;
  // A POST declares a form even without fields, whereas GET and DELETE without fields declare
  // none.
  const char* contentType;
  // A space is written as %20, not as a plus sign, and reserved characters are escaped, so "a
  // b&c=d" becomes "a%20b%26c%3Dd". Text outside ASCII is escaped byte by byte in UTF-8: one such
  // character here gives three escapes. That is why 256 of them, 768 bytes, still count as 256
  // characters and stay in this encoding.
  std::string body;
} kUrlEncodedCases[] = {
    {"GetWithoutFields", HttpMethod::Get, {}, "GET /vellumtor/famous/map HTTP/1.1", "", ""},
    {"GetCarriesFieldsInBodyInOrder",
     HttpMethod::Get,
     {{"uid", "42"}, {"token", "a b&c=d"}, {"name", "阅读"}},
     "GET /vellumtor/famous/map HTTP/1.1",
     "application/x-www-form-urlencoded",
     "uid=42&token=a%20b%26c%3Dd&name=%E9%98%85%E8%AF%BB"},
    {"ValueOf256CharactersStaysUrlEncoded",
     HttpMethod::Get,
     {{"token", Repeat("x", 256)}},
     "GET /vellumtor/famous/map HTTP/1.1",
     "application/x-www-form-urlencoded",
     "token=" + Repeat("x", 256)},
    {"LengthCountsCharactersNotBytes",
     HttpMethod::Get,
     {{"t", Repeat("读", 256)}},
     "GET /vellumtor/famous/map HTTP/1.1",
     "application/x-www-form-urlencoded",
     "t=" + Repeat("%E8%AF%BB", 256)},
    {"PostWithFields",
     HttpMethod::Post,
     {{"a", "1"}, {"b", "2"}},
     "POST /vellumtor/famous/map HTTP/1.1",
     "application/x-www-form-urlencoded",
     "a=1&b=2"},
    {"PostWithoutFieldsSendsAnEmptyForm",
     HttpMethod::Post,
     {},
     "POST /vellumtor/famous/map HTTP/1.1",
     "application/x-www-form-urlencoded",
     ""},
    {"PutWithFields",
     HttpMethod::Put,
     {{"a", "1"}},
     "PUT /vellumtor/famous/map HTTP/1.1",
     "application/x-www-form-urlencoded",
     "a=1"},
    {"DeleteWithoutFields",
     HttpMethod::Delete,
     {},
     "DELETE /vellumtor/famous/map HTTP/1.1",
     "",
     ""},
};

TEST_F(HttpClientTest, RequestLineCarriesOnlyThePathAndTheBodyTheFields) {
  for (const auto& data : kUrlEncodedCases) {
    SCOPED_TRACE(data.name);
    Outcome outcome;
    auto request = Request(server.url("/vellumtor/famous/map"), data.method, outcome);
    for (const FormField& field : data.fields) request->AddField(field.name, field.value);
    SendAndWait(request, outcome);

    // The server is shared by the rows and keeps earlier requests, so the latest is the one this
    // row sent.
    const RecordedRequest received = server.requests().back();
    EXPECT_THAT(received.raw, StartsWith(std::string(data.requestLine) + "\r\n"));
    EXPECT_EQ(received.Header("Content-Type"), data.contentType);
    EXPECT_EQ(received.body, data.body);
    // Matching through to the end of the raw text shows that nothing follows the body.
    EXPECT_THAT(received.raw, testing::EndsWith("\r\n\r\n" + data.body));
    // With an Expect header a client may hold its body back until the server sends an interim
    // answer.
    EXPECT_FALSE(received.HasHeader("Expect"));
  }
}

TEST_F(HttpClientTest, LongValueSwitchesGetBodyToMultipartWithFieldsInOrder) {
  // The table above shows that 256 characters still go url-encoded; 300 is past that, and one such
  // value moves the whole form to multipart, short fields included.
  const std::string token = Repeat("t", 300);
  Outcome outcome;
  auto request = Request(server.url("/vellumtor/famous/map"), HttpMethod::Get, outcome);
  request->AddField("uid", "42");
  request->AddField("token", token);
  request->AddField("version", "1.0");
  SendAndWait(request, outcome);

  const RecordedRequest received = server.requests().at(0);
  EXPECT_THAT(received.raw, StartsWith("GET /vellumtor/famous/map HTTP/1.1\r\n"));
  EXPECT_THAT(received.Header("Content-Type"), StartsWith("multipart/form-data; boundary="));
  // Matching the name, the blank line and the value together ties the value to its own part. The
  // offsets found are then compared to prove the order.
  const auto uid = received.body.find("name=\"uid\"\r\n\r\n42\r\n");
  const auto tokenPart = received.body.find("name=\"token\"\r\n\r\n" + token + "\r\n");
  const auto version = received.body.find("name=\"version\"\r\n\r\n1.0\r\n");
  // These checks must come before the comparisons: npos is the largest value of its type, so a
  // missing last part would otherwise pass as being in order.
  ASSERT_NE(uid, std::string::npos) << received.body;
  ASSERT_NE(tokenPart, std::string::npos) << received.body;
  ASSERT_NE(version, std::string::npos) << received.body;
  EXPECT_LT(uid, tokenPart);
  EXPECT_LT(tokenPart, version);
  EXPECT_FALSE(received.HasHeader("Expect"));
}

TEST_F(HttpClientTest, DisabledCacheAsksForAFreshAnswer) {
  for (const bool disable : {false, true}) {
    SCOPED_TRACE(disable);
    Outcome outcome;
    auto request = Request(server.url("/a"), HttpMethod::Get, outcome);
    request->SetDisableCache(disable);
    SendAndWait(request, outcome);
    const RecordedRequest received = server.requests().back();
    EXPECT_EQ(received.Header("Cache-Control"), disable ? "no-cache" : "");
    EXPECT_EQ(received.Header("Pragma"), disable ? "no-cache" : "");
  }
}

TEST_F(HttpClientTest, KeepAliveReusesTheConnectionAndItsAbsenceClosesIt) {
  for (const bool keepAlive : {true, false}) {
    SCOPED_TRACE(keepAlive);
    // A new server for each round starts with no connections, so the numbers below do not depend
    // on the round before.
    LoopbackServer fresh;
    for (int i = 0; i < 2; ++i) {
      Outcome outcome;
      auto request = Request(fresh.url("/a"), HttpMethod::Get, outcome);
      request->SetKeepAlive(keepAlive);
      SendAndWait(request, outcome);
    }
    const std::vector<RecordedRequest> received = fresh.requests();
    ASSERT_EQ(received.size(), 2u);
    // With keep-alive the second request must arrive on the first one's connection. Without it,
    // the second request must come in on connection 2.
    EXPECT_EQ(received[1].connection, keepAlive ? received[0].connection : 2);
    // HTTP/1.1 keeps connections open by default, so only the closing case needs a header.
    EXPECT_EQ(received[1].Header("Connection"), keepAlive ? "" : "close");
  }
}

// The second of a chain leaves from the Poll that ran the first one's completion: on the kept
// connection its bytes are on the wire before any further Poll, its completion still waits for
// one.
TEST_F(HttpClientTest, ARequestSentFromACompletionLeavesBeforeTheNextPoll) {
  Outcome first;
  Outcome second;
  // The completion below captures this request by reference, so it is created first and stays in
  // scope until the test ends.
  auto next = Request(server.url("/next"), HttpMethod::Get, second);
  next->SetKeepAlive(true);
  auto request = std::make_shared<HttpRequest>(server.url("/first"), HttpMethod::Get,
                                               [&](HttpRequest&, const engine::HttpResponse*) {
                                                 // This request is built without the fixture's helper
                                                 // because its completion also sends; it therefore
                                                 // has to count itself in the outcome that
                                                 // SendAndWait is given.
                                                 ++first.completions;
                                                 client.Send(next);
                                               });
  request->SetKeepAlive(true);
  SendAndWait(request, first);
  EXPECT_TRUE(server.WaitForRequests(2, std::chrono::seconds(10)));
  EXPECT_EQ(second.completions, 0);
  EXPECT_EQ(next->state(), HttpRequestState::Processing);
}

// ---- How requests end ----

const struct {
  const char* name;
  LoopbackReply reply;
  // The limit is inclusive: with 10, a body of 10 bytes finishes and one of 13 fails. Without an
  // announced length the bytes are counted as they arrive: chunks of 0x4000 bytes reach 1048576
  // exactly after 64, and the 65th goes over.
  std::size_t maxBodySize;
  // An HTTP error status is still a finished request: 404 and 500 deliver their bodies. Error is
  // for exchanges that gave no complete, acceptable answer, even if a 200 header had already
  // arrived.
  HttpRequestState state;
  // Compared only in rows that finish, since the others have no response to read.
  int status;
  const char* body;
  // Matched as a substring, so an empty text accepts whatever the request reports.
  const char* errorText;
} kEndCases[] = {
    {"NotFoundWithBody", LoopbackReply::Text(404, "missing"), HttpRequest::kDefaultMaxBodySize,
     HttpRequestState::Finished, 404, "missing", ""},
    {"HtmlErrorPage", LoopbackReply::Html(500, "<html><body>oops</body></html>"),
     HttpRequest::kDefaultMaxBodySize, HttpRequestState::Finished, 500,
     "<html><body>oops</body></html>", ""},
    {"EmptyBody", LoopbackReply::Text(200, ""), HttpRequest::kDefaultMaxBodySize,
     HttpRequestState::Finished, 200, "", ""},
    {"ClosedWithoutAnswer", LoopbackReply::CloseWithoutAnswer(), HttpRequest::kDefaultMaxBodySize,
     HttpRequestState::Error, 0, "", "Server returned nothing"},
    {"ShortBody", LoopbackReply::RawBytes("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc"),
     HttpRequest::kDefaultMaxBodySize, HttpRequestState::Error, 0, "",
     "Transferred a partial file"},
    {"BodyAtTheLimit", LoopbackReply::Text(200, "0123456789"), 10, HttpRequestState::Finished, 200,
     "0123456789", ""},
    {"BodyOverTheLimit", LoopbackReply::Text(200, "0123456789abc"), 10, HttpRequestState::Error, 0,
     "", "body larger than 10 bytes"},
    // Refused on the announced length: the body would take 2 GB of drips to arrive.
    {"AnnouncedLengthOverTheDefaultLimit",
     LoopbackReply::Endless("HTTP/1.1 200 OK\r\nContent-Length: 2147483648\r\n\r\n", "x",
                            std::chrono::milliseconds(10)),
     HttpRequest::kDefaultMaxBodySize, HttpRequestState::Error, 0, "",
     "body larger than 16777216 bytes"},
    {"EndlessChunkedBody",
     LoopbackReply::Endless("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n",
                            "4000\r\n" + std::string(0x4000, 'x') + "\r\n",
                            std::chrono::milliseconds(0)),
     1u << 20, HttpRequestState::Error, 0, "", "body larger than 1048576 bytes"},
    {"RedirectToAnotherScheme",
     [] {
       // The reply needs a header set after it is created, so a lambda called on the spot builds
       // it inside the table. The redirect leaves http for a file address, which has to end the
       // request instead of being followed.
       LoopbackReply reply = LoopbackReply::Text(302, "");
       reply.headers = {{"Location", "file:///etc/passwd"}};
       return reply;
     }(),
     HttpRequest::kDefaultMaxBodySize, HttpRequestState::Error, 0, "", "file"},
};

TEST_F(HttpClientTest, EndStateStatusAndBody) {
  for (const auto& data : kEndCases) {
    SCOPED_TRACE(data.name);
    server.SetHandler([&](const RecordedRequest&) { return data.reply; });
    Outcome outcome;
    auto request = Request(server.url("/a"), HttpMethod::Get, outcome);
    request->SetMaxBodySize(data.maxBodySize);
    SendAndWait(request, outcome);

    EXPECT_EQ(outcome.completions, 1);
    EXPECT_EQ(outcome.state, data.state);
    EXPECT_THAT(request->errorText(), HasSubstr(data.errorText));
    // A response is handed over exactly when the request finished, so a body that was cut short or
    // grew too large never reaches the completion.
    ASSERT_EQ(outcome.response.has_value(), data.state == HttpRequestState::Finished);
    if (outcome.response) {
      EXPECT_EQ(outcome.response->statusCode, data.status);
      EXPECT_EQ(outcome.response->body, data.body);
    }
  }
}

TEST_F(HttpClientTest, CompletionRunsOnceInPollWithTheTagItWasSentWith) {
  server.SetHandler(
      [](const RecordedRequest&) { return LoopbackReply::Json(R"({"code":"99999"})"); });
  Outcome outcome;
  auto request = Request(server.url("/a"), HttpMethod::Get, outcome);
  // The tag is wrapped as a std::string explicitly: a bare literal would be held as a const char*,
  // and the any_cast below would throw.
  request->SetTag(std::string("MessageData.MapData"));
  client.Send(request);
  // Send starts the request but does not run its completion, so a caller can finish its own
  // bookkeeping before the first Poll.
  EXPECT_EQ(outcome.completions, 0);
  EXPECT_EQ(request->state(), HttpRequestState::Processing);

  ASSERT_TRUE(PollUntil([&] { return outcome.completions > 0; }));
  // Further polls after the end would reveal a completion that is run again.
  for (int i = 0; i < 3; ++i) client.Poll();
  EXPECT_EQ(outcome.completions, 1);
  // The completion runs inside Poll on the thread that calls it, so handlers need no locking
  // against that thread's own work.
  EXPECT_EQ(outcome.thread, std::this_thread::get_id());
  EXPECT_EQ(std::any_cast<std::string>(request->tag()), "MessageData.MapData");
  EXPECT_EQ(outcome.response->body, R"({"code":"99999"})");
  EXPECT_EQ(client.pendingCount(), 0u);
}

TEST_F(HttpClientTest, FollowsRedirectsWithinTheWeb) {
  // Any path other than /final is answered with a redirect there, so the body "here" can only come
  // from a second request.
  server.SetHandler([this](const RecordedRequest& received) {
    if (received.target == "/final") return LoopbackReply::Text(200, "here");
    LoopbackReply reply = LoopbackReply::Text(302, "");
    reply.headers = {{"Location", server.url("/final")}};
    return reply;
  });
  Outcome outcome;
  SendAndWait(Request(server.url("/start"), HttpMethod::Get, outcome), outcome);
  EXPECT_EQ(outcome.state, HttpRequestState::Finished);
  EXPECT_EQ(outcome.response->body, "here");
}

TEST_F(HttpClientTest, RefusedConnectionIsAnError) {
  std::string url;
  {
    // The server lives just long enough to lend its port. Once the block ends nothing listens
    // there, and the connection is refused.
    LoopbackServer gone;
    url = gone.url("/a");
  }
  Outcome outcome;
  SendAndWait(Request(url, HttpMethod::Get, outcome), outcome);
  EXPECT_EQ(outcome.state, HttpRequestState::Error);
  EXPECT_FALSE(outcome.response.has_value());
}

TEST_F(HttpClientTest, AddressOutsideTheWebNeverLeavesTheClient) {
  LogCapture log;
  Outcome outcome;
  auto request = Request("file:///etc/passwd", HttpMethod::Get, outcome);
  client.Send(request);
  // Even an address refused on sight is reported by the next Poll and not from within Send, so
  // callers see one order of events for every outcome.
  EXPECT_EQ(outcome.completions, 0);
  client.Poll();
  EXPECT_EQ(outcome.completions, 1);
  EXPECT_EQ(outcome.state, HttpRequestState::Error);
  EXPECT_THAT(request->errorText(), HasSubstr("scheme \"file\" is not allowed"));
  EXPECT_TRUE(log.Contains("HTTP request refused"));
}

TEST_F(HttpClientTest, SendingTwiceIsMisuse) {
  Outcome outcome;
  auto request = Request(server.url("/a"), HttpMethod::Get, outcome);
  client.Send(request);
  // The first repeat comes while the request is in flight, the second after it has ended. Both
  // throw, so a request object serves for one send, and another try needs a new one.
  EXPECT_THROW(client.Send(request), engine::InvalidOperationException);
  ASSERT_TRUE(PollUntil([&] { return outcome.completions > 0; }));
  EXPECT_THROW(client.Send(request), engine::InvalidOperationException);
  // The rejected sends must not have put anything on the wire.
  EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(HttpClientTest, FailingCompletionIsLoggedAndTheOthersStillRun) {
  LogCapture log;
  // Refused addresses end at once, so both complete in the same Poll.
  auto throwing = std::make_shared<HttpRequest>(
      "ftp://127.0.0.1/", HttpMethod::Get,
      [](HttpRequest&, const engine::HttpResponse*) { throw std::runtime_error("handler broke"); });
  Outcome outcome;
  // Sent ahead of the other request, so the exception is raised before the completion that must
  // survive it.
  client.Send(throwing);
  client.Send(Request("gopher://127.0.0.1/", HttpMethod::Get, outcome));
  client.Poll();
  EXPECT_EQ(outcome.completions, 1);
  EXPECT_TRUE(log.Contains("handler broke"));
}

// ---- Time limits, on the client's clock ----

TEST_F(HttpClientTest, ConnectedRequestTimesOutAtItsTotalLimit) {
  // The server takes requests in but withholds its answers, which keeps this one connected and
  // unfinished.
  server.HoldReplies();
  Outcome outcome;
  auto request = Request(server.url("/slow"), HttpMethod::Get, outcome);
  client.Send(request);
  // A request seen by the server proves that the connection stands. This must come before the
  // clock moves, or the shorter connect limit could end the request instead.
  ASSERT_TRUE(PollUntil([&] { return server.requests().size() == 1; }));

  // Past the connect limit but connected: only the total limit applies.
  clock.Advance(HttpRequest::kDefaultTimeoutSeconds - 0.1);
  client.Poll();
  EXPECT_EQ(outcome.completions, 0);
  // This brings the clock from 59.9 to 60 seconds. The limit counts as reached at exactly 60, not
  // only beyond it.
  clock.Advance(0.1);
  client.Poll();
  EXPECT_EQ(outcome.completions, 1);
  EXPECT_EQ(outcome.state, HttpRequestState::Timeout);
  EXPECT_EQ(request->errorText(), "no complete response within 60 s");

  server.ReleaseReplies();
  // The withheld answer can now arrive for a request that has already ended; it must not bring a
  // second completion.
  for (int i = 0; i < 5; ++i) {
    client.Wait(std::chrono::milliseconds(10));
    client.Poll();
  }
  EXPECT_EQ(outcome.completions, 1);
}

// A listener whose accept queue is full: the handshake of every further connection stalls.
class StalledListener {
 public:
  StalledListener() {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    // The port is left at zero so that the system picks a free one. getsockname then writes the
    // choice back into this address, which serves both url() and the filler's connect.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    // On Linux a backlog of 0 still leaves room for one finished connection. The filler takes that
    // place, and as nothing here calls accept, it is not given up.
    listen(listener_, 0);
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    filler_ = socket(AF_INET, SOCK_STREAM, 0);
    // This has to follow getsockname, since the address holds no usable port until then.
    connect(filler_, reinterpret_cast<sockaddr*>(&address), sizeof address);
  }
  ~StalledListener() {
    close(filler_);
    close(listener_);
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

 private:
  int listener_;
  int filler_;
  std::uint16_t port_;
};

TEST_F(HttpClientTest, UnconnectedRequestEndsAtItsConnectLimit) {
  StalledListener stalled;
  Outcome outcome;
  auto request = Request(stalled.url(), HttpMethod::Get, outcome);
  request->SetConnectTimeout(3);
  client.Send(request);
  // Short real waits let the connection attempt get under way while the client's own clock stands
  // still.
  for (int i = 0; i < 5; ++i) {
    client.Wait(std::chrono::milliseconds(10));
    client.Poll();
  }
  clock.Advance(2.9);
  client.Poll();
  EXPECT_EQ(outcome.completions, 0);
  // At 2.9 seconds the request is alive and at 3 it ends, so this limit is inclusive as well.
  clock.Advance(0.1);
  client.Poll();
  EXPECT_EQ(outcome.completions, 1);
  // Failing to connect has its own state, which lets a caller tell an unreachable host from a slow
  // answer.
  EXPECT_EQ(outcome.state, HttpRequestState::ConnectionTimeout);
  EXPECT_EQ(request->errorText(), "no connection within 3 s");
}

// ---- Abort: the completion runs exactly once, with state Aborted, in the next Poll ----

TEST_F(HttpClientTest, AbortInFlightCompletesOnceInTheNextPoll) {
  server.HoldReplies();
  Outcome outcome;
  auto request = Request(server.url("/slow"), HttpMethod::Get, outcome);
  client.Send(request);
  ASSERT_TRUE(PollUntil([&] { return server.requests().size() == 1; }));

  request->Abort();
  // A repeated Abort before the Poll must not queue another completion.
  request->Abort();
  // Abort does not call back on the spot, so code that aborts is not re-entered by its own
  // handler.
  EXPECT_EQ(outcome.completions, 0);
  client.Poll();
  EXPECT_EQ(outcome.completions, 1);
  EXPECT_EQ(outcome.state, HttpRequestState::Aborted);
  EXPECT_FALSE(outcome.response.has_value());

  // A late answer and one more Abort both meet a request that has already ended; neither may
  // complete it again.
  server.ReleaseReplies();
  request->Abort();
  for (int i = 0; i < 5; ++i) {
    client.Wait(std::chrono::milliseconds(10));
    client.Poll();
  }
  EXPECT_EQ(outcome.completions, 1);
}

TEST_F(HttpClientTest, AbortBeforeSendingCompletesOnceSentWithoutReachingTheServer) {
  Outcome outcome;
  auto request = Request(server.url("/a"), HttpMethod::Get, outcome);
  // Nothing can be reported yet, as no client knows the request. Sending it afterwards is what
  // brings the completion, though no connection is used for it.
  request->Abort();
  client.Send(request);
  EXPECT_EQ(outcome.completions, 0);
  client.Poll();
  client.Poll();
  EXPECT_EQ(outcome.completions, 1);
  EXPECT_EQ(outcome.state, HttpRequestState::Aborted);
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(HttpClientTest, AbortAfterTheEndChangesNothing) {
  Outcome outcome;
  auto request = Request(server.url("/a"), HttpMethod::Get, outcome);
  SendAndWait(request, outcome);
  // The end state is final: a late Abort must not turn Finished into Aborted.
  request->Abort();
  client.Poll();
  EXPECT_EQ(outcome.completions, 1);
  EXPECT_EQ(request->state(), HttpRequestState::Finished);
}

TEST_F(HttpClientTest, ClosingTheClientDropsRequestsWithoutCompletion) {
  server.HoldReplies();
  Outcome outcome;
  auto request = Request(server.url("/slow"), HttpMethod::Get, outcome);
  {
    // This client is separate from the fixture's so that it can be destroyed at the end of the
    // block while the request object lives on.
    engine::HttpClient closing(clock);
    closing.Send(request);
    // The fixture's polling does not drive this client, so the loop does it by hand, for at most
    // five real seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (server.requests().empty() && std::chrono::steady_clock::now() < deadline) {
      closing.Wait(std::chrono::milliseconds(10));
      closing.Poll();
    }
  }
  // The request no longer has a client here, so Abort must cope without one and still run no
  // completion.
  request->Abort();
  EXPECT_EQ(outcome.completions, 0);
  EXPECT_EQ(request->state(), HttpRequestState::Aborted);
}

// ---- Progress and the order of completions ----

TEST_F(HttpClientTest, ProgressReportsGrowingCountsBeforeTheCompletion) {
  // That is 307200 bytes, far below the default limit of 16777216, so the size does not end the
  // request.
  const std::string body(300 * 1024, 'b');
  server.SetHandler([&](const RecordedRequest&) { return LoopbackReply::Text(200, body); });
  std::vector<std::int64_t> received;
  std::vector<std::int64_t> expected;
  Outcome outcome;
  auto request = Request(server.url("/big"), HttpMethod::Get, outcome);
  request->SetProgressCallback([&](HttpRequest&, std::int64_t now, std::int64_t total) {
    // Checked inside the callback, so a report that came after the completion would fail at once.
    EXPECT_EQ(outcome.completions, 0);
    received.push_back(now);
    expected.push_back(total);
  });
  SendAndWait(request, outcome);

  ASSERT_FALSE(received.empty());
  // Equal neighbours count as sorted, so a repeated count is accepted but a falling one is not.
  EXPECT_TRUE(std::is_sorted(received.begin(), received.end()));
  EXPECT_EQ(received.back(), static_cast<std::int64_t>(body.size()));
  // Only the last total is compared; what earlier reports give as the total is left open.
  EXPECT_EQ(expected.back(), static_cast<std::int64_t>(body.size()));
}

TEST_F(HttpClientTest, CompletionsRunInTheOrderRequestsEnd) {
  // A second server lets one request be held back while the fixture's server answers the other.
  LoopbackServer slow;
  slow.HoldReplies();
  std::vector<std::string> order;
  // The name is copied into the completion because the argument is gone by the time it runs; the
  // list is shared by reference.
  auto track = [&](const std::string& name, const std::string& url) {
    return std::make_shared<HttpRequest>(
        url, HttpMethod::Get,
        [&order, name](HttpRequest&, const engine::HttpResponse*) { order.push_back(name); });
  };
  // Sent first but ending last, so following the order of sending would give the opposite list.
  client.Send(track("slow", slow.url("/a")));
  client.Send(track("fast", server.url("/a")));
  ASSERT_TRUE(PollUntil([&] { return order.size() == 1; }));
  // Shows that the slow request had reached its server and was held there, so its lateness comes
  // from the withheld answer.
  ASSERT_TRUE(slow.WaitForRequests(1));
  slow.ReleaseReplies();
  ASSERT_TRUE(PollUntil([&] { return order.size() == 2; }));
  EXPECT_EQ(order, (std::vector<std::string>{"fast", "slow"}));
}

}  // namespace
