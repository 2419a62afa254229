/*
 * Runs the network manager against a loopback HTTP server and checks what reaches the wire, when
 * input is locked and the loading window shows, and who is told about the outcome. A test scripts
 * the host's answers and the server's handler, sends a request, then steps frames until the client
 * has nothing pending. It then compares the journal, the error log and the recorded requests. The
 * journal mixes host notifications, toasts and the caller's own actions in one list, so their
 * order is checked as well. Manager, proxy setting, windows and scene are process-wide, so the
 * fixture drains and resets them after each test.
 */
#include "net/NetWorkManager.h"

// Sections: fixture · the request on the wire · loading window and input · failures ·
// replies over the wire · proxy · downloads · behaviour.

#include <gmock/gmock.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "NetTestFixture.h"
#include "data/MapDataSetting.h"
#include "engine/net/http_proxy.h"
#include "engine/resources/resources.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/time/time.h"
#include "net/MessageData.h"
#include "support/loopback_server.h"
#include "support/temp_dir.h"
#include "support/tinyproxy.h"
#include "ui/UIComponentReaders.h"
#include "ui/UIManager.h"
#include "ui/WindowRoot.h"

namespace {

using MessageData::ReplyTypeOf;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::StartsWith;

// The handler accepts this reply: code "99999" marks success, and the map data is stored before a
// test looks for it.
constexpr const char* kAccepted = R"({"code":"99999","msg":"","data":{"userPosition":"3"}})";

// ---- fixture ------------------------------------------------------------------------------------

class HostBehaviour : public engine::Cloneable<HostBehaviour, engine::Behaviour> {};

// The manager against a loopback reading service, with the scene a running module has: the
// object "Main", a UI root with its event system, and a loading window template that shows and
// hides at once. The manual clock moves only when a test steps frames; real time passes only
// while a test waits for the network.
class NetWorkManagerTest : public NetTest {
 protected:
  NetWorkManagerTest() {
    // The server is a member, so it is already running and knows its address when the constructor
    // body asks. The token holds an ampersand, an equals sign, a space and a plus to exercise the
    // escaping.
    answers = {{"GetHost", server.url("")}, {"GetSource", "android"}, {"GetVersion", "3.2.0"},
               {"GetToken", "tk&=1 +"},     {"GetCategoryId", "7"},   {"GetUUID", "u-1"},
               {"GetIsTourist", "0"}};
    RegisterUIComponentReaders();
    resources_.WriteFile("Prefabs/UI/Common/UINetLoaderWindow.json",
                         R"({"name": "UINetLoaderWindow", "components": [{"type": "WWindow"}]})");
    // The base constructor has already built the toast from its own templates, so changing the
    // root here does not affect it.
    engine::Resources::SetRoot(resources_.path());
    main = engine::GameObject::Create("Main");
    // GetBehaviour looks for a behaviour on "Main"; without one there is nothing to carry the
    // loading window.
    main->AddComponent<HostBehaviour>();
    engine::GameObject* eventSystem = engine::GameObject::Create("EventSystem");
    eventSystem->SetTag("event");
    engine::GameObject::Create("UIWindowRoot")->AddComponent<WindowRoot>();
    // A frame of zero length lets the new objects run without moving the clock, so times measured
    // later count from the send.
    StepFrames(1, 0);
    // Drops whatever the setup wrote, because tests compare the complete journal and log.
    journal.clear();
    log.Clear();
  }

  void TearDown() override {
    // Held replies would keep their requests pending, and the wait below would not finish.
    server.ReleaseReplies();
    // The actions passed by Send capture this test object and write to its journal, so no request
    // may outlive it.
    EXPECT_TRUE(FramesUntil([this] { return manager.GetHttpClient().pendingCount() == 0; }))
        << "a request was still in flight";
    // The proxy setting is process-wide and would otherwise route the next test's requests.
    engine::HttpProxy::Clear();
    UIManager::Singleton()->DestroyWindows();
    engine::Scene::Active().Clear();
    engine::Resources::UnloadAll();
    engine::Resources::SetRoot("");
    // Comes last because it detaches the journal and the log, which the steps above may still
    // write to.
    NetTest::TearDown();
  }

  // The packet reads the host's answers during this call, so a test must change them beforehand.
  // Both actions write to the journal, which shows which of them ran, how often and in what order.
  void Send(const MessageData::ReplyType& type, bool isSync = true) {
    manager.SendMessage(
        MessageFactory::Singleton()->CreateMessagePak(type), engine::HttpMethod::Get, isSync,
        [this] { journal.push_back("callback"); }, [this] { journal.push_back("failed"); });
  }
  void SendMap(bool isSync = true) { Send(ReplyTypeOf<MessageData::MapData>(), isSync); }

  bool FramesUntil(const std::function<bool()>& done) {
    return EngineTest::FramesUntil(manager.GetHttpClient(), done);
  }
  bool AllEnded() {
    return FramesUntil([this] { return manager.GetHttpClient().pendingCount() == 0; });
  }
  // Moves the request onto the wire: the client only works while frames poll it.
  bool ArrivedAtServer() {
    return FramesUntil([this] { return !server.requests().empty(); });
  }
  // The one request the server received, once it arrived.
  RecordedRequest Received() {
    // EXPECT rather than ASSERT, since ASSERT can only be used in functions returning void. If
    // nothing arrived, the empty record makes the caller's comparisons fail without touching the
    // front of an empty vector.
    EXPECT_TRUE(server.WaitForRequests(1));
    std::vector<RecordedRequest> requests = server.requests();
    return requests.empty() ? RecordedRequest{} : requests.front();
  }

  static bool LoadingWindowShown() {
    return UIManager::Singleton()->GetWindowActive("UINetLoaderWindow");
  }
  static bool InputEnabled() { return WindowRoot::s_Current->IsEventSystemEnabled(); }

  NetWorkManager& manager = *NetWorkManager::Singleton();
  // The default handler accepts everything as a map reply; tests that need another answer replace
  // it with SetHandler.
  LoopbackServer server{[](const RecordedRequest&) { return LoopbackReply::Json(kAccepted); }};
  engine::GameObject* main = nullptr;

 private:
  TempDir resources_;
};

// ---- the request on the wire --------------------------------------------------------------------

TEST_F(NetWorkManagerTest, GetCarriesOnlyThePathAndTheSixFieldsInTheBody) {
  SendMap();
  ASSERT_TRUE(AllEnded());

  RecordedRequest request = Received();
  // The request line ends right after the path: even for GET the fields travel in the body, not in
  // a query string.
  EXPECT_THAT(request.raw, StartsWith("GET /vellumtor/famous/map HTTP/1.1\r\n"));
  EXPECT_EQ(request.Header("Content-Type"), "application/x-www-form-urlencoded");
  // The token "tk&=1 +" becomes "tk%26%3D1%20%2B": the space is written as %20, not as a plus, and
  // the real plus as %2B.
  EXPECT_EQ(request.body,
            "source=android&version=3.2.0&token=tk%26%3D1%20%2B&categoryId=7&UUID=u-1&tourist=0");
  EXPECT_EQ(request.Header("Cache-Control"), "no-cache");
  EXPECT_THAT(journal, ElementsAre("callback"));
  EXPECT_NE(DataManager::Singleton()->GetData<MapDataSetting>(), nullptr);
}

TEST_F(NetWorkManagerTest, TheHostsAddressIsFollowedDirectlyByThePath) {
  // The two texts are joined as they are, with no slash added or removed: "/gateway" and
  // "/vellumtor/famous/user-bag".
  answers["GetHost"] = server.url("/gateway");
  Send(ReplyTypeOf<MessageData::UserBagData>());
  ASSERT_TRUE(AllEnded());

  EXPECT_EQ(Received().target, "/gateway/vellumtor/famous/user-bag");
}

TEST_F(NetWorkManagerTest, ALongTokenSwitchesTheBodyToMultipart) {
  // Only the length of this one value differs from the urlencoded case above.
  const std::string token(300, 't');
  answers["GetToken"] = token;
  SendMap();
  ASSERT_TRUE(AllEnded());

  RecordedRequest request = Received();
  EXPECT_EQ(request.method, "GET");
  EXPECT_EQ(request.target, "/vellumtor/famous/map");
  EXPECT_THAT(request.Header("Content-Type"), StartsWith("multipart/form-data; boundary="));
  std::vector<std::size_t> at;
  for (const char* name : {"source", "version", "token", "categoryId", "UUID", "tourist"})
    at.push_back(request.body.find("name=\"" + std::string(name) + "\""));
  // Checked before the order, because npos is the largest value and a missing last field would
  // still look sorted.
  EXPECT_THAT(at, testing::Not(testing::Contains(std::string::npos)));
  EXPECT_TRUE(std::is_sorted(at.begin(), at.end())) << request.body;
  // In multipart form the value follows a blank line and is written without percent escapes.
  EXPECT_THAT(request.body, HasSubstr("\r\n\r\n" + token + "\r\n"));
}

TEST_F(NetWorkManagerTest, RequestsShareOneKeptAliveConnection) {
  SendMap();
  // The first request has to end before the second starts; two in flight at once could not share
  // an HTTP/1.1 connection this way.
  ASSERT_TRUE(AllEnded());
  Send(ReplyTypeOf<MessageData::UserBagData>());
  ASSERT_TRUE(AllEnded());

  ASSERT_TRUE(server.WaitForRequests(2));
  std::vector<RecordedRequest> requests = server.requests();
  EXPECT_EQ(requests[0].connection, requests[1].connection);
}

TEST_F(NetWorkManagerTest, WithoutAPacketNothingIsSentAndInputStaysOn) {
  manager.SendMessage(
      nullptr, engine::HttpMethod::Get, true, [this] { journal.push_back("callback"); },
      [this] { journal.push_back("failed"); });
  // Ten frames of 0.1 make one second, well past the half second at which a loading window would
  // show.
  StepFrames(10, 0.1);

  EXPECT_EQ(manager.GetHttpClient().pendingCount(), 0u);
  EXPECT_TRUE(InputEnabled());
  EXPECT_FALSE(LoadingWindowShown());
  EXPECT_THAT(journal, IsEmpty());
}

TEST_F(NetWorkManagerTest, WithoutMainABlockingRequestIsSentWithoutItsLoadingWindow) {
  // Removed before the send, so the manager finds no object to run the delayed window on. Input is
  // still locked and unlocked as usual, and the missing object costs one error line.
  engine::DestroyImmediate(main);
  SendMap();
  EXPECT_FALSE(InputEnabled());
  ASSERT_TRUE(AllEnded());

  EXPECT_TRUE(InputEnabled());
  EXPECT_THAT(journal, ElementsAre("callback"));
  EXPECT_THAT(log.texts(engine::LogType::Error),
              ElementsAre("SendMessage: no scene object Main to carry the loading window"));
}

// ---- loading window and input -------------------------------------------------------------------

struct LoadingCase {
  const char* name;
  // When the reply is let go, on the frame clock.
  double replyAfter;
  // When the loading window first showed; absent for never.
  std::optional<double> shownAt;
};
void PrintTo(const LoadingCase& c, std::ostream* os) {
  *os << c.name;
}

// Frames last 0.1 s, so the first case ends after three frames, before the window is due; the
// second runs eight and sees it on the fifth, at 0.5.
const LoadingCase kLoadingCases[] = {
    {"answeredWithinHalfASecond", 0.3, std::nullopt},
    {"answeredAfterEightTenths", 0.8, 0.5},
};

class LoadingWindowTest : public NetWorkManagerTest,
                          public testing::WithParamInterface<LoadingCase> {};

TEST_P(LoadingWindowTest, ShowsFromHalfASecondUntilTheReply) {
  // Holding the reply ties its arrival to the frame clock instead of real network time.
  server.HoldReplies();
  SendMap();
  ASSERT_TRUE(ArrivedAtServer());
  EXPECT_FALSE(InputEnabled());

  std::optional<double> shownAt;
  // Rounded, because 0.3 / 0.1 comes out just below 3 in binary and truncation would lose a frame.
  for (long frame = std::lround(GetParam().replyAfter / 0.1); frame > 0; --frame) {
    StepFrames(1, 0.1);
    // Keeps only the first frame on which the window is visible.
    if (!shownAt && LoadingWindowShown()) shownAt = engine::Time::unscaledTimeAsDouble();
  }
  EXPECT_FALSE(InputEnabled()) << "input stays off while the request is in flight";
  EXPECT_EQ(LoadingWindowShown(), shownAt.has_value()) << "shown until the reply";
  server.ReleaseReplies();
  ASSERT_TRUE(AllEnded());
  // One more second after the reply. In the short case this passes the half-second mark, so a
  // window that was still scheduled would be visible in the check below.
  StepFrames(10, 0.1);

  if (GetParam().shownAt) {
    ASSERT_TRUE(shownAt.has_value());
    // The time is a sum of 0.1 steps, which binary fractions cannot hold exactly.
    EXPECT_NEAR(*shownAt, *GetParam().shownAt, 1e-9);
  } else {
    EXPECT_FALSE(shownAt.has_value());
  }
  EXPECT_FALSE(LoadingWindowShown());
  EXPECT_TRUE(InputEnabled());
  EXPECT_THAT(journal, ElementsAre("callback"));
}

INSTANTIATE_TEST_SUITE_P(Replies, LoadingWindowTest, testing::ValuesIn(kLoadingCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NetWorkManagerTest, TheFirstCompletionCancelsThePendingLoadingWindowOfTheOthers) {
  server.SetHandler([](const RecordedRequest& request) {
    LoopbackReply reply = LoopbackReply::Json(kAccepted);
    // Delays only the bag reply, in real time, so the map request completes first although it is
    // sent second.
    if (request.target == "/vellumtor/famous/user-bag")
      reply.delay = std::chrono::milliseconds(300);
    return reply;
  });
  Send(ReplyTypeOf<MessageData::UserBagData>());
  SendMap();
  // The first journal entry is the map's callback; the bag request is still in flight.
  ASSERT_TRUE(FramesUntil([this] { return !journal.empty(); }));
  EXPECT_TRUE(InputEnabled()) << "input is not counted per request";

  // Passes the half-second mark of both requests in one step. The bag request is still waiting,
  // yet its window does not come, since the map's completion cancelled it.
  StepFrames(1, 0.6);
  EXPECT_FALSE(LoadingWindowShown());
  ASSERT_TRUE(AllEnded());
  EXPECT_THAT(journal, ElementsAre("callback", "callback"));
}

TEST_F(NetWorkManagerTest, NonBlockingRequestNeitherLocksInputNorShowsTheWindow) {
  server.HoldReplies();
  SendMap(false);
  ASSERT_TRUE(ArrivedAtServer());
  // Steps past the half-second mark while the reply is held, so a scheduled window would be
  // visible.
  StepFrames(1, 0.8);

  EXPECT_TRUE(InputEnabled());
  EXPECT_FALSE(LoadingWindowShown());
  server.ReleaseReplies();
  ASSERT_TRUE(AllEnded());
  EXPECT_THAT(journal, ElementsAre("callback"));
}

// ---- failures -----------------------------------------------------------------------------------

enum class Failure {
  TimedOut,
  Refused,
  // The request arrives, but the connection closes before a status line is sent.
  ClosedWithoutAnswer,
  EmptyBody,
  // The host answers GetHost with empty text, so no server is reached.
  HostWithoutAddress,
  ReplyOverFourMiB,
  HugeAnnouncedLength,
  EndlessChunks,
  // Data keeps trickling in, so the connection is never silent; the request ends by its time
  // limit.
  SlowDrip,
};

// A reply of `bytes` bytes that converts: the success code and a message padded to length.
std::string ReplyOfSize(std::size_t bytes) {
  const std::string frame = R"({"code":"99999","msg":""})";
  std::string reply = frame;
  // Inserts the padding just before the closing quote of the message. The frame has 25 characters,
  // so for 4 MiB it adds 4194304 - 25 = 4194279 letters. The size asked for must be at least 25,
  // or the unsigned subtraction wraps.
  reply.insert(frame.size() - 2, bytes - frame.size(), 'm');
  return reply;
}

struct FailureCase {
  const char* name;
  Failure failure;
};
void PrintTo(const FailureCase& c, std::ostream* os) {
  *os << c.name;
}

// These failures differ on the wire but must look the same to the caller, so the tests below use
// one expectation for the whole table.
const FailureCase kFailureCases[] = {
    {"timedOut", Failure::TimedOut},
    {"refusedConnection", Failure::Refused},
    {"closedWithoutAnswer", Failure::ClosedWithoutAnswer},
    {"emptyBody", Failure::EmptyBody},
    {"hostWithoutAddress", Failure::HostWithoutAddress},
    {"replyOverFourMiB", Failure::ReplyOverFourMiB},
    {"hugeAnnouncedLength", Failure::HugeAnnouncedLength},
    {"endlessChunks", Failure::EndlessChunks},
    {"slowDrip", Failure::SlowDrip},
};

class TransportFailureTest : public NetWorkManagerTest,
                             public testing::WithParamInterface<FailureCase> {
 protected:
  // A peer that answers with `header`, then sends `chunk` every `intervalMs` without end.
  void SendHostile(bool isSync, const std::string& header, const std::string& chunk,
                   int intervalMs) {
    // Captures by value because the server keeps the handler after this function has returned.
    server.SetHandler([=](const RecordedRequest&) {
      return LoopbackReply::Endless("HTTP/1.1 200 OK\r\n" + header + "\r\n\r\n", chunk,
                                    std::chrono::milliseconds(intervalMs));
    });
    SendMap(isSync);
  }

  // Sends the request and lets it fail.
  void SendAndFail(bool isSync) {
    switch (GetParam().failure) {
      case Failure::TimedOut:
        server.HoldReplies();
        SendMap(isSync);
        // The request must be on the wire before the clock jumps, so that it is the wait for the
        // reply that runs out.
        ASSERT_TRUE(ArrivedAtServer());
        // One long frame takes the clock a second past the limit without waiting in real time.
        StepFrames(1, engine::HttpRequest::kDefaultTimeoutSeconds + 1);
        break;
      case Failure::Refused: {
        std::string closed;
        {
          // This server lives only inside the inner braces. Its address stays well-formed, but by
          // the time of the send nothing listens on that port.
          LoopbackServer gone;
          closed = gone.url("");
        }
        answers["GetHost"] = closed;
        SendMap(isSync);
        break;
      }
      case Failure::ClosedWithoutAnswer:
        server.SetHandler(
            [](const RecordedRequest&) { return LoopbackReply::CloseWithoutAnswer(); });
        SendMap(isSync);
        break;
      case Failure::EmptyBody:
        server.SetHandler([](const RecordedRequest&) { return LoopbackReply::Text(200, ""); });
        SendMap(isSync);
        break;
      case Failure::HostWithoutAddress:
        answers["GetHost"] = "";
        SendMap(isSync);
        break;
      case Failure::ReplyOverFourMiB:
        server.SetHandler([](const RecordedRequest&) {
          // One byte more than the replyOfFourMiB case further down, which is accepted; together
          // they pin the limit.
          return LoopbackReply::Json(ReplyOfSize((4u << 20) + 1));
        });
        SendMap(isSync);
        break;
      case Failure::HugeAnnouncedLength:
        // Announces 2 GiB and sends single bytes. The clock is not advanced here, so the timeout
        // is not what ends the request.
        SendHostile(isSync, "Content-Length: 2147483648", "x", 10);
        break;
      case Failure::EndlessChunks:
        // The chunk size is hexadecimal: 4000 is 16384 bytes, matching the 0x4000 letters. 256
        // such chunks make 4 MiB, so the next one crosses the limit although no length was
        // announced.
        SendHostile(isSync, "Transfer-Encoding: chunked",
                    "4000\r\n" + std::string(0x4000, 'x') + "\r\n", 0);
        break;
      case Failure::SlowDrip:
        // At one byte per 50 ms, 1000 bytes would take about 50 seconds, so the body is still
        // incomplete when the clock jumps past the limit.
        SendHostile(isSync, "Content-Length: 1000", "x", 50);
        ASSERT_TRUE(ArrivedAtServer());
        StepFrames(1, engine::HttpRequest::kDefaultTimeoutSeconds + 1);
        break;
    }
    ASSERT_TRUE(AllEnded());
  }
};

TEST_P(TransportFailureTest, BlockingRequestTellsHostThenUserThenRunsTheFailureAction) {
  SendAndFail(true);

  EXPECT_THAT(journal, ElementsAre("host:OnUnityError", UnknownErrorToast(), "failed"));
  // The journal keeps only the function name, so the full text is checked here; the message goes
  // into the call string unescaped.
  EXPECT_EQ(hostCalls.back(),
            "unity://method/OnUnityError?error=network error! msg type is MessageData.MapData");
  EXPECT_TRUE(InputEnabled());
  EXPECT_FALSE(LoadingWindowShown());
}

TEST_P(TransportFailureTest, NonBlockingRequestOnlyRunsTheFailureAction) {
  SendAndFail(false);
  // The host and the user hear nothing of a failed background request; only the caller does.
  EXPECT_THAT(journal, ElementsAre("failed"));
}

INSTANTIATE_TEST_SUITE_P(Transport, TransportFailureTest, testing::ValuesIn(kFailureCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- replies over the wire ----------------------------------------------------------------------

struct WireReplyCase {
  const char* name;
  LoopbackReply reply;
  std::vector<std::string> journal;
  std::vector<std::string> errors;
};
void PrintTo(const WireReplyCase& c, std::ostream* os) {
  *os << c.name;
}

// Stands for the unknown-error toast in the expected journals.
constexpr const char* kUnknownToast = "<unknown-error toast>";

// None of these cases runs the failure action, because a complete response counts as delivered.
// The body decides the rest: unreadable text raises an exception and tells host and user, a
// refusal shows the server's own message, JSON null only logs an error, and a success code runs
// the callback even with status 404.
const WireReplyCase kWireReplyCases[] = {
    {"htmlErrorPage",
     LoopbackReply::Html(500, "<html><body>Internal Server Error</body></html>"),
     {"exception", "host:OnUnityError", kUnknownToast},
     {}},
    {"refusedWithMsg",
     LoopbackReply::Json(R"({"code":"500","msg":"服务器繁忙"})"),
     {"toast:服务器繁忙"},
     {}},
    {"jsonNull",
     LoopbackReply::Json("null"),
     {},
     {"MessageDispatch DispatchMessage Error! , Message Type MessageData.MapData"}},
    {"notFoundWithJson",
     LoopbackReply::Text(404, R"({"code":"99999","msg":""})"),
     {"callback"},
     {}},
    {"replyOfFourMiB", LoopbackReply::Json(ReplyOfSize(4u << 20)), {"callback"}, {}},
};

class WireReplyTest : public NetWorkManagerTest,
                      public testing::WithParamInterface<WireReplyCase> {};

TEST_P(WireReplyTest, ACompleteResponseIsDispatchedWhateverItsStatus) {
  // Each handler owns a copy of the reply, as it may be asked again after this line.
  server.SetHandler([reply = GetParam().reply](const RecordedRequest&) { return reply; });
  SendMap();
  ASSERT_TRUE(AllEnded());

  std::vector<std::string> expected = GetParam().journal;
  // The placeholder is replaced here because the toast text comes from TextInfoConfig, which the
  // fixture initialises long after the static case table was built.
  for (std::string& line : expected)
    if (line == kUnknownToast) line = UnknownErrorToast();
  EXPECT_THAT(journal, ElementsAreArray(expected));
  EXPECT_THAT(log.texts(engine::LogType::Error), ElementsAreArray(GetParam().errors));
  EXPECT_TRUE(InputEnabled());
}

INSTANTIATE_TEST_SUITE_P(Replies, WireReplyTest, testing::ValuesIn(kWireReplyCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- proxy --------------------------------------------------------------------------------------

TEST_F(NetWorkManagerTest, SetProxySendsLaterRequestsThroughItUntilCleared) {
  Tinyproxy proxy;
  manager.SetProxy(proxy.url());
  SendMap();
  ASSERT_TRUE(AllEnded());
  // Empty text clears the proxy. The first request has already ended, so the change touches only
  // the second.
  manager.SetProxy("");
  SendMap();
  ASSERT_TRUE(AllEnded());

  ASSERT_TRUE(server.WaitForRequests(2));
  std::vector<RecordedRequest> requests = server.requests();
  // A proxy adds the Via header to what it forwards, so its presence shows which route a request
  // took.
  EXPECT_THAT(requests[0].Header("Via"), HasSubstr(Tinyproxy::kViaName));
  EXPECT_FALSE(requests[1].HasHeader("Via"));
  EXPECT_THAT(journal, ElementsAre("callback", "callback"));
}

TEST_F(NetWorkManagerTest, AProxyThatIsNoWebAddressIsLoggedAndTheEarlierOneStays) {
  // Nothing is sent in this test, so no proxy has to listen at this address.
  manager.SetProxy("http://127.0.0.1:3128");
  manager.SetProxy("ftp://127.0.0.1:21");

  EXPECT_EQ(engine::HttpProxy::current(), "http://127.0.0.1:3128");
  // Stops the test before the index below if the number of error lines is wrong.
  ASSERT_EQ(log.texts(engine::LogType::Error).size(), 1u);
  EXPECT_THAT(log.texts(engine::LogType::Error)[0], StartsWith("SetProxy Error! ftp://"));
}

// ---- downloads ----------------------------------------------------------------------------------

struct DownloadCase {
  const char* name;
  LoopbackReply reply;
  bool completes;
};
void PrintTo(const DownloadCase& c, std::ostream* os) {
  *os << c.name;
}

// Only status 200 with a non-empty body counts as complete; a 304 fails as well, since it brings
// no bytes to hand over.
const DownloadCase kDownloadCases[] = {
    {"ok", LoopbackReply::Text(200, "PNG bytes"), true},
    {"notModifiedWithoutBody", LoopbackReply::Text(304, ""), false},
    {"notFound", LoopbackReply::Text(404, "missing"), false},
    {"emptyBody", LoopbackReply::Text(200, ""), false},
};

class DownloadTest : public NetWorkManagerTest, public testing::WithParamInterface<DownloadCase> {};

TEST_P(DownloadTest, RunsExactlyOneOfItsActionsWithTheAddress) {
  server.SetHandler([reply = GetParam().reply](const RecordedRequest&) { return reply; });
  const std::string url = server.url("/pictures/a.png");
  std::vector<std::string> outcome;
  // The lambdas refer to locals of this test, so the request has to end before the test returns.
  manager.HttpDownLoad(
      url,
      [&](const std::string& from, std::span<const std::uint8_t> bytes) {
        // A span does not own its bytes, so they are copied into the recorded text during the
        // call.
        outcome.push_back("complete " + from + " " + std::string(bytes.begin(), bytes.end()));
      },
      [&](const std::string& from) { outcome.push_back("failed " + from); }, nullptr);
  ASSERT_TRUE(AllEnded());

  if (GetParam().completes)
    EXPECT_THAT(outcome, ElementsAre("complete " + url + " " + GetParam().reply.body));
  else
    EXPECT_THAT(outcome, ElementsAre("failed " + url));
  EXPECT_FALSE(Received().HasHeader("Cache-Control")) << "downloads may be cached";
}

INSTANTIATE_TEST_SUITE_P(Statuses, DownloadTest, testing::ValuesIn(kDownloadCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NetWorkManagerTest, DownloadReportsProgress) {
  server.SetHandler([](const RecordedRequest&) { return LoopbackReply::Text(200, "0123456789"); });
  std::int64_t received = 0;
  // Both outcome actions are null: a download has to finish without them. Each report overwrites
  // the last, so the value checked is the final one, ten bytes for "0123456789".
  manager.HttpDownLoad(
      server.url("/clip.wav"), nullptr, nullptr,
      [&](engine::HttpRequest&, std::int64_t bytes, std::int64_t) { received = bytes; });
  ASSERT_TRUE(AllEnded());
  EXPECT_EQ(received, 10);
}

// ---- behaviour ----------------------------------------------------------------------------------

TEST_F(NetWorkManagerTest, BehaviourIsFoundOnMainAndLookedUpAgainOnceItIsGone) {
  EXPECT_EQ(manager.GetBehaviour(), main->GetComponent<HostBehaviour>());

  engine::DestroyImmediate(main);
  // The behaviour found above died with its object, so a remembered pointer must not be returned.
  EXPECT_EQ(manager.GetBehaviour(), nullptr);

  engine::GameObject* again = engine::GameObject::Create("Main");
  EXPECT_EQ(manager.GetBehaviour(), nullptr) << "an object without a behaviour offers none";
  // Added after a lookup that found nothing: the empty result is not kept, and the next call
  // searches again.
  auto* behaviour = again->AddComponent<HostBehaviour>();
  EXPECT_EQ(manager.GetBehaviour(), behaviour);
}

}  // namespace
