/*
 * Runs a real SampleService on loopback and checks what it answers. Most tests go through the
 * fixture: host answers feed the module's packets, Send passes them to the engine's HttpClient,
 * and Ask converts the body into a typed reply. Tests change progress by calling the service
 * directly, then ask over HTTP to see the effect. Where a request must be malformed, split or held
 * back, the tests write to plain sockets instead. The last groups build their own services to
 * cover bad data, start-up options and connection limits.
 */
#include "app/service/sample_service.h"

#include <gtest/gtest.h>

// Before Boost.Asio 1.74, which uses std::exchange without including it.
#include <utility>

#include <boost/asio.hpp>

#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/service/sample_service_main.h"
#include "data/BagDataSetting.h"
#include "data/LevelState.h"
#include "data/MapDataSetting.h"
#include "engine/net/http_client.h"
#include "engine/net/http_request.h"
#include "engine/platform/exceptions.h"
#include "engine/platform/host_bridge.h"
#include "engine/platform/in_process_host.h"
#include "engine/platform/log.h"
#include "engine/resources/picture_decoder.h"
#include "net/MessageData.h"
#include "net/MessageDataJson.h"
#include "net/MsgDef.h"
#include "net/NetMessagePak.h"
#include "support/engine_fixture.h"
#include "support/temp_dir.h"

namespace {

using MessageData::MapData;
using MessageData::UserAbilityData;
using MessageData::UserBagData;

// The assets root is a macro fixed at compile time, so the folder is not searched for at run time.
std::string SampleDataDir() {
  return std::string(READINGMAP_ASSETS_DIR) + "/sample-service";
}

// Port 0 lets the system pick a free port, so services can run side by side; callers read the real
// one back through port() or baseUrl().
SampleServiceOptions ServiceOptions(std::string dataDir, std::string token = "",
                                    std::uint16_t port = 0) {
  SampleServiceOptions options;
  options.dataDir = std::move(dataDir);
  options.token = std::move(token);
  options.port = port;
  return options;
}

// What came back for one request.
struct Exchange {
  engine::HttpRequestState state = engine::HttpRequestState::Initial;
  // Stays 0 when the request ends without a response, so a check for 200 or 404 fails in that case
  // too.
  int status = 0;
  std::string body;
};

// Any bytes sent over a fresh connection, and everything the service wrote back until it closed.
std::string RawExchange(std::uint16_t port, const std::string& bytes) {
  boost::asio::io_context io;
  boost::asio::ip::tcp::socket socket(io);
  socket.connect({boost::asio::ip::make_address("127.0.0.1"), port});
  boost::asio::write(socket, boost::asio::buffer(bytes));
  std::string answer;
  // The read has no length to stop at, so it ends with an error, normally end of file. Taking the
  // error as a value keeps that from throwing. The call blocks until the service closes, so send
  // only requests after which it does.
  boost::system::error_code error;
  boost::asio::read(socket, boost::asio::dynamic_buffer(answer), error);
  return answer;
}

// The sample service on the shipped data, asked through the engine's HTTP client on the
// fixture's manual clock, with the fields the module's packets carry for the host's answers.
class SampleServiceTest : public EngineTest {
 protected:
  SampleServiceTest() {
    // The lambda looks in hostAnswers at each call, so a test can change an answer after
    // construction, as Ask does for the token and the user id.
    activity_->DefineMethod("receiveFromU3d", [this](const std::string& call) {
      const std::string prefix = "unity://method/";
      return hostAnswers[call.substr(prefix.size(), call.find('?') - prefix.size())];
    });
    host_->SetStaticField("cn.tavrone.reader.MainActivity", "m_instance", activity_);
    engine::SetHostBridge(host_);
    hostAnswers["GetSource"] = "desktop";
    hostAnswers["GetVersion"] = "1.0.0";
    hostAnswers["GetCategoryId"] = "7";
    hostAnswers["GetIsTourist"] = "0";
  }

  // Sends the fields in the body of a GET, as the module does.
  Exchange Send(const std::string& path, const NetMessagePak::Params& fields,
                bool* usedMultipart = nullptr) {
    // The callback fills these two locals by reference while the loop below drives the client.
    Exchange exchange;
    bool done = false;
    auto request = std::make_shared<engine::HttpRequest>(
        service->baseUrl() + path, engine::HttpMethod::Get,
        [&](engine::HttpRequest& sent, const engine::HttpResponse* response) {
          done = true;
          // Copied before the null check, so a request that got no response still reports how it
          // ended.
          exchange.state = sent.state();
          if (response == nullptr) return;
          exchange.status = response->statusCode;
          exchange.body = response->body;
        });
    for (const auto& [name, value] : fields) request->AddField(name, value);
    // Read only after the last field is added, because the fields decide the encoding: a token of
    // some 300 characters makes the form multipart, a short one does not.
    if (usedMultipart != nullptr) *usedMultipart = request->usesMultipart();
    client.Send(request);
    // Real time bounds the wait, since the fixture's own clock moves only by hand. A service that
    // never answers fails the test after five seconds instead of hanging it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done && std::chrono::steady_clock::now() < deadline) {
      client.Wait(std::chrono::milliseconds(10));
      client.Poll();
    }
    EXPECT_TRUE(done) << path;
    return exchange;
  }

  // The module's packet for ReplyT, sent for `userId` with the service's token, and the reply
  // converted as the module converts it.
  template <class ReplyT>
  std::shared_ptr<ReplyT> Ask(const std::string& userId, bool* usedMultipart = nullptr) {
    // Taken from the current service at each call, so a test that replaces the service gets the
    // new token without further work. Both answers must be set before the packet's fields are
    // read.
    hostAnswers["GetToken"] = service->token();
    hostAnswers["GetUUID"] = userId;
    const NetMessagePak packet = Packet(MessageData::ReplyTypeOf<ReplyT>());
    Exchange exchange = Send(packet.Url(), packet.GetParams(), usedMultipart);
    // Expectations, not assertions: the ASSERT macros return without a value, which this function
    // cannot do. The body is printed with a failure because a refusal also arrives with status
    // 200.
    EXPECT_EQ(exchange.status, 200) << exchange.body;
    std::shared_ptr<ReplyT> reply = MessageData::ReadReply<ReplyT>(exchange.body);
    EXPECT_TRUE(reply && reply->code == "99999" && reply->data) << exchange.body;
    return reply;
  }

  // Passes the reply through the module's own setting class, so tests see the level states the
  // module derives. Each call is a full map request and so uses up the user's first visit.
  MapDataSetting AskMap(const std::string& userId) {
    MapDataSetting setting;
    setting.Deserialize(Ask<MapData>(userId));
    return setting;
  }

  // With the path the module registers for that reply class.
  static NetMessagePak Packet(const MessageData::ReplyType& type) {
    // Looks the path up in the module's registrations instead of repeating it here, so the tests
    // follow a changed path.
    for (const NetHandlerAttribute& registration : MsgDef::GetNetHandlerAttributes())
      if (registration.msgType == type) return NetMessagePak(type, registration.MsgName);
    // Records the failure without stopping; the packet returned after it only satisfies the
    // signature.
    ADD_FAILURE() << type.FullName() << " is not registered";
    return NetMessagePak(type, "/");
  }

  // Tasks 1 to `last`, read once each in order.
  void ReadLevels(const std::string& userId, int last) {
    // The order matters, because a level can be read only once the one before it has been. A
    // failed assertion leaves this helper but not the calling test.
    for (int task = 1; task <= last; ++task)
      ASSERT_TRUE(service->MarkLevelRead(userId, task)) << task;
  }

  // Keyed by host method name, such as "GetUUID".
  std::map<std::string, std::string> hostAnswers;
  // Declared before the client so that it is destroyed after it: the client goes while the service
  // is still running. Tests that need other options assign a new service here.
  std::unique_ptr<SampleService> service =
      std::make_unique<SampleService>(ServiceOptions(SampleDataDir()));
  engine::HttpClient client{clock};

 private:
  std::shared_ptr<engine::InProcessHost> host_ = std::make_shared<engine::InProcessHost>();
  std::shared_ptr<engine::HostObject> activity_ = std::make_shared<engine::HostObject>();
};

// ---- The three replies, for a user the service has not met ----

TEST_F(SampleServiceTest, MapReplyOpensOnlyTheFirstLevelAndLocksTheCourse) {
  const MapDataSetting setting = AskMap("reader-1");
  const MessageData::MapDataJsonTypes::Data& data = *setting.mapData()->data;

  ASSERT_TRUE(data.map);
  // The last milestone checked below is level 28, so a shorter map could not pass.
  ASSERT_GE(data.map->size(), 28u);
  for (std::size_t i = 0; i < data.map->size(); ++i)
    EXPECT_EQ((*data.map)[i].task, std::to_string(i + 1));
  // The position is the level to read next and userCurrent the number of levels read, so a new
  // user has 1 and 0. After two levels they are 3 and 2.
  EXPECT_EQ(data.userPosition, "1");
  EXPECT_EQ(data.userCurrent, "0");
  // "1" while the course is not bought; buying it turns this to "0".
  EXPECT_EQ(data.mapLock, "1");
  EXPECT_EQ(data.productId, service->productId());
  EXPECT_FALSE(data.productPrice.value_or("").empty());
  EXPECT_EQ(data.isFirstVisitMap, "1");

  EXPECT_EQ(setting.GetLevelState(1), LevelState::CanRead);
  EXPECT_EQ(setting.GetLevelState(2), LevelState::Lock);
  // The course lock shows on the levels after the free ones.
  const int freeLevels = std::stoi(data.currentLength.value_or("0"));
  // Above 1, so level 2 is free and its Lock state comes from not having been reached, not from
  // the course. Below 28, so the level after the free ones exists.
  ASSERT_GT(freeLevels, 1);
  ASSERT_LT(freeLevels, 28);
  EXPECT_EQ(setting.GetLevelData(freeLevels)->islock, "0");
  EXPECT_EQ(setting.GetLevelData(freeLevels + 1)->islock, "1");

  // A set, so a level with several wearable items counts once.
  std::set<int> milestones;
  for (const auto& level : *data.map) {
    ASSERT_TRUE(level.books && !level.books->empty()) << *level.task;
    for (const auto& book : *level.books) {
      EXPECT_FALSE(book.bookName.value_or("").empty());
      EXPECT_FALSE(book.description.value_or("").empty());
      // rfind with position 0 matches only at the start, so this is a prefix test: the cover
      // address must be absolute and lead back to this service.
      EXPECT_EQ(book.coverUrl.value_or("").rfind(service->baseUrl() + "/covers/", 0), 0u);
    }
    ASSERT_TRUE(level.items && !level.items->empty()) << *level.task;
    for (const auto& item : *level.items)
      if (item.isWear == "1") milestones.insert(std::stoi(*level.task));
  }
  EXPECT_EQ(milestones, (std::set<int>{3, 7, 14, 21, 28}));
}

// The flag is kept per user: the second request of reader-1 has lost it, while reader-2 still gets
// it afterwards.
TEST_F(SampleServiceTest, OnlyTheFirstMapReplyIsAFirstVisit) {
  EXPECT_EQ(Ask<MapData>("reader-1")->data->isFirstVisitMap, "1");
  EXPECT_EQ(Ask<MapData>("reader-1")->data->isFirstVisitMap, "0");
  EXPECT_EQ(Ask<MapData>("reader-2")->data->isFirstVisitMap, "1");
}

TEST_F(SampleServiceTest, AbilityReplyListsTheMilestoneItems) {
  const std::shared_ptr<UserAbilityData> reply = Ask<UserAbilityData>("reader-1");
  const MessageData::UserAbilityDataJsonTypes::Data& data = *reply->data;

  EXPECT_EQ(data.wordCount, "0");
  EXPECT_EQ(data.userCurrent, "0");
  ASSERT_TRUE(data.ability);
  // The text must consist of two parts around a single slash.
  EXPECT_EQ(std::count(data.ability->begin(), data.ability->end(), '/'), 1);
  ASSERT_TRUE(data.map);
  // A vector and not a set, so the comparison also fixes the order and fails on a level listed
  // twice.
  std::vector<std::string> tasks;
  for (const auto& entry : *data.map) {
    EXPECT_EQ(entry.isWear, "1");
    EXPECT_FALSE(entry.itemId.value_or("").empty());
    tasks.push_back(entry.task.value_or(""));
  }
  EXPECT_EQ(tasks, (std::vector<std::string>{"3", "7", "14", "21", "28"}));
}

TEST_F(SampleServiceTest, BagReplyHoldsEveryItemOfTheMapWithItsLevel) {
  const std::shared_ptr<UserBagData> reply = Ask<UserBagData>("reader-1");
  BagDataSetting bag;
  bag.Deserialize(reply);
  const MapDataSetting map = AskMap("reader-1");

  EXPECT_EQ(reply->data->userCurrent, "0");
  std::size_t items = 0;
  for (const auto& level : *map.mapData()->data->map) {
    for (const auto& item : *level.items) {
      ++items;
      // The map carries item ids as text while the bag is searched by number.
      const auto entry = bag.GetItem(std::stoi(*item.itemId));
      ASSERT_TRUE(entry) << *item.itemId;
      EXPECT_EQ(entry->taskId, level.task);
      EXPECT_EQ(entry->itemName, item.itemName);
      EXPECT_EQ(entry->isWear, item.isWear);
    }
  }
  // Every item of the map was found in the bag above, so with distinct ids equal counts rule out
  // further entries.
  EXPECT_EQ(reply->data->map->size(), items);
}

TEST_F(SampleServiceTest, BookCoversAreServedAsPictures) {
  const MapDataSetting map = AskMap("reader-1");
  const std::string coverUrl = *map.GetLevelData(1)->books->front().coverUrl;

  // Send puts the base address in front again, so it is cut off the absolute cover address here.
  // No token goes along: covers are served without one.
  const Exchange exchange = Send(coverUrl.substr(service->baseUrl().size()), {});
  ASSERT_EQ(exchange.status, 200);
  // Only the picture's header is parsed, which is enough to prove the format and a size above
  // zero.
  const engine::PictureHeader header = engine::ReadPictureHeader(
      {reinterpret_cast<const std::uint8_t*>(exchange.body.data()), exchange.body.size()},
      coverUrl);
  EXPECT_EQ(header.format, engine::PictureFormat::Png);
  EXPECT_GT(header.width, 0);
  EXPECT_GT(header.height, 0);
}

// ---- Refusals and unknown paths ----

TEST_F(SampleServiceTest, RequestsWithoutTheRightTokenAreRefused) {
  // A missing token leaves the field out of the form, while an empty one sends the field without a
  // value. The right token with one more character fails a comparison that looks only at the
  // beginning.
  const struct {
    const char* name;
    std::optional<std::string> token;
  } cases[] = {
      {"missing", std::nullopt},
      {"empty", ""},
      {"wrong", "not-the-token"},
      {"rightTokenWithATail", service->token() + "x"},
  };
  for (const auto& c : cases) {
    for (const char* path : {"/vellumtor/famous/map", "/vellumtor/famous/user-ability",
                             "/vellumtor/famous/user-bag"}) {
      SCOPED_TRACE(std::string(c.name) + " " + path);
      NetMessagePak::Params fields = {{"UUID", "reader-1"}};
      if (c.token) fields.emplace_back("token", *c.token);
      const Exchange exchange = Send(path, fields);
      // A refusal is not an HTTP error: the status stays 200 and the code in the body tells the
      // module.
      EXPECT_EQ(exchange.status, 200);
      // MapData serves for all three paths, since a refusal is judged by its code, message and
      // absent data.
      const std::shared_ptr<MapData> reply = MessageData::ReadReply<MapData>(exchange.body);
      ASSERT_TRUE(reply);
      // The fallback is the success code, so a reply with no code at all fails the check as well.
      EXPECT_NE(reply->code.value_or("99999"), "99999");
      EXPECT_FALSE(reply->data);
      // A Chinese message for the user: UTF-8 lead bytes of CJK characters.
      const std::string msg = reply->msg.value_or("");
      // Lead bytes of three-byte sequences run from 0xE0 to 0xEF: 第 starts with 0xE7, and 0xE7 &
      // 0xF0 gives 0xE0. The cast comes first because char may be signed.
      EXPECT_TRUE(std::any_of(msg.begin(), msg.end(), [](char b) {
        return (static_cast<unsigned char>(b) & 0xF0) == 0xE0;
      })) << msg;
    }
  }
}

TEST_F(SampleServiceTest, UnknownPathsAnswerNotFound) {
  // Near misses of the real paths: a part of one, one with more behind it, another letter case,
  // cover names that match no book, and a step out of the covers folder to the settings file.
  const char* paths[] = {"/",
                         "/vellumtor/famous",
                         "/vellumtor/famous/map/extra",
                         "/vellumtor/famous/MAP",
                         "/covers/1.png",
                         "/covers/abc.png",
                         "/covers/.png",
                         "/covers/../service.json"};
  for (const char* path : paths) {
    // The right token goes along, so a 404 comes from the path and not from a refusal.
    const Exchange exchange = Send(path, {{"token", service->token()}});
    EXPECT_EQ(exchange.status, 404) << path;
  }
}

// The path is matched without what follows the question mark, and the fields still come from the
// body.
TEST_F(SampleServiceTest, AQueryStringDoesNotChangeThePath) {
  const Exchange exchange =
      Send("/vellumtor/famous/map?from=test", {{"token", service->token()}, {"UUID", "r"}});
  EXPECT_EQ(MessageData::ReadReply<MapData>(exchange.body)->code, "99999");
}

// ---- Bodies ----

TEST_F(SampleServiceTest, ALongTokenTravelsAsAMultipartForm) {
  // The token is 306 characters long. Its last six have a meaning in url-encoded forms, quoted
  // strings or line ends, so it matches only if the part's content is taken byte for byte. The
  // service must be replaced before Ask, which reads the token from it.
  service = std::make_unique<SampleService>(
      ServiceOptions(SampleDataDir(), std::string(300, 'k') + "&=%\"\r\n"));
  // Starts at the opposite of the expected value, so the check below passes only if Send has set
  // it.
  bool multipart = false;
  EXPECT_EQ(Ask<MapData>("reader-1", &multipart)->data->userPosition, "1");
  EXPECT_TRUE(multipart);
}

TEST_F(SampleServiceTest, UrlEncodedFieldsAreDecoded) {
  // The space, ampersand, equals sign and non-ASCII character all need escaping. Left as it is,
  // the ampersand would end the field after "a token " and begin another one.
  service = std::make_unique<SampleService>(ServiceOptions(SampleDataDir(), "a token & more=甲"));
  bool multipart = true;
  EXPECT_EQ(Ask<MapData>("reader-1", &multipart)->data->userPosition, "1");
  EXPECT_FALSE(multipart);
}

TEST_F(SampleServiceTest, MalformedRequestsGetAnAnswerAndTheServiceGoesOn) {
  const std::string token = service->token();
  const std::string urlEncoded = "Content-Type: application/x-www-form-urlencoded\r\n";
  const std::string multipart = "Content-Type: multipart/form-data; boundary=XyZ\r\n";
  // Each case goes out as raw bytes, since a proper client would not build such bodies. The
  // escapes fail on digits that are not hexadecimal and on a missing second digit. The noise is
  // given its length of 9 because its first byte is zero, which would end a plain string. It has
  // no broken escape, so it parses as a form without a token and is refused in the reply's code,
  // with status 200.
  const struct {
    const char* name;
    std::string headers;
    std::string body;
    const char* statusLine;
  } cases[] = {
      {"brokenEscape", urlEncoded, "token=%zz", "HTTP/1.1 400"},
      {"escapeCutShort", urlEncoded, "token=" + token + "%4", "HTTP/1.1 400"},
      {"noClosingBoundary", multipart,
       "--XyZ\r\nContent-Disposition: form-data; name=\"token\"\r\n\r\n" + token, "HTTP/1.1 400"},
      {"partWithoutName", multipart,
       "--XyZ\r\nContent-Disposition: form-data\r\n\r\n" + token + "\r\n--XyZ--\r\n",
       "HTTP/1.1 400"},
      {"noBoundaryParameter", "Content-Type: multipart/form-data\r\n", "--XyZ--\r\n",
       "HTTP/1.1 400"},
      {"notAForm", "Content-Type: application/json\r\n", "{\"token\":\"" + token + "\"}",
       "HTTP/1.1 400"},
      {"binaryNoise", urlEncoded, std::string("\0\xff\xfe\x01token", 9), "HTTP/1.1 200"},
  };
  for (const auto& c : cases) {
    // The length matches the body sent, so the message is complete as HTTP and only the form
    // inside it is wrong. "Connection: close" lets RawExchange come to its end.
    const std::string request = "GET /vellumtor/famous/map HTTP/1.1\r\nHost: x\r\n" + c.headers +
                                "Content-Length: " + std::to_string(c.body.size()) +
                                "\r\nConnection: close\r\n\r\n" + c.body;
    const std::string answer = RawExchange(service->port(), request);
    EXPECT_EQ(answer.rfind(c.statusLine, 0), 0u) << c.name << ": " << answer;
    // With no blank line in the answer, find gives npos and adding 4 wraps round to 3. The minimum
    // keeps that within a shorter answer, where substr would throw.
    const std::string body = answer.substr(std::min(answer.size(), answer.find("\r\n\r\n") + 4));
    const std::shared_ptr<MapData> reply = MessageData::ReadReply<MapData>(body);
    ASSERT_TRUE(reply) << c.name;
    EXPECT_NE(reply->code, "99999") << c.name;
  }
  // Not even a request line, so this is turned down before there is a path or a form to look at.
  const std::string notHttp = RawExchange(service->port(), "HELLO\r\n\r\n");
  EXPECT_EQ(notHttp.rfind("HTTP/1.1 400", 0), 0u) << notHttp;

  // A normal request after all the bad ones shows that none of them stopped the service.
  EXPECT_EQ(Ask<MapData>("reader-1")->data->userPosition, "1");
}

TEST_F(SampleServiceTest, AMultipartFormWithAQuotedBoundaryIsRead) {
  // Combines forms the multipart syntax allows: text before the first delimiter, a boundary with a
  // space, a header name in lower case, an unquoted field name and an extra part header. The
  // quotes around the boundary in the request header do not belong to it, so the delimiter lines
  // read "--a b".
  const std::string body =
      "preamble\r\n--a b\r\nContent-Disposition: form-data; name=\"UUID\"\r\n"
      "\r\nreader-1\r\n--a b\r\ncontent-disposition: form-data; name=token\r\n"
      "Content-Type: text/plain\r\n\r\n" +
      service->token() + "\r\n--a b--\r\n";
  const std::string request =
      "GET /vellumtor/famous/user-bag HTTP/1.1\r\nHost: x\r\n"
      "Content-Type: multipart/form-data; boundary=\"a b\"\r\nContent-Length: " +
      std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
  const std::string answer = RawExchange(service->port(), request);
  const std::shared_ptr<UserBagData> reply =
      MessageData::ReadReply<UserBagData>(answer.substr(answer.find("\r\n\r\n") + 4));
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->code, "99999");
}

TEST_F(SampleServiceTest, AClientWaitingToSendItsBodyIsToldToGoOn) {
  // The request below names no content type, and these url-encoded fields are still expected to be
  // read.
  const std::string body = "token=" + service->token() + "&UUID=reader-1";
  boost::asio::io_context io;
  boost::asio::ip::tcp::socket socket(io);
  socket.connect({boost::asio::ip::make_address("127.0.0.1"), service->port()});
  // Sends the head alone. The body follows only once the interim answer has come, so a service
  // that waits silently for the body would leave both sides waiting.
  boost::asio::write(
      socket, boost::asio::buffer("GET /vellumtor/famous/map HTTP/1.1\r\nHost: x\r\n"
                                  "Expect: 100-continue\r\nConnection: close\r\nContent-Length: " +
                                  std::to_string(body.size()) + "\r\n\r\n"));
  std::string answer;
  // May read past the blank line; any extra bytes stay in the answer, and the later read appends
  // to them.
  boost::asio::read_until(socket, boost::asio::dynamic_buffer(answer), "\r\n\r\n");
  EXPECT_EQ(answer.rfind("HTTP/1.1 100 Continue\r\n", 0), 0u) << answer;

  boost::asio::write(socket, boost::asio::buffer(body));
  boost::system::error_code end;
  boost::asio::read(socket, boost::asio::dynamic_buffer(answer), end);
  // The text begins with the interim answer, which has a blank line of its own. The search for the
  // body's start therefore sets out from the final status line.
  const std::size_t reply = answer.find("HTTP/1.1 200");
  ASSERT_NE(reply, std::string::npos) << answer;
  EXPECT_EQ(
      MessageData::ReadReply<MapData>(answer.substr(answer.find("\r\n\r\n", reply) + 4))->code,
      "99999");
}

// ---- Progress ----

TEST_F(SampleServiceTest, ReadingALevelEarnsAStarAwardsItsItemsAndReachesTheNext) {
  ASSERT_TRUE(service->MarkLevelRead("reader-1", 1));
  ASSERT_TRUE(service->MarkLevelRead("reader-1", 2));

  const MapDataSetting map = AskMap("reader-1");
  EXPECT_EQ(map.mapData()->data->userPosition, "3");
  EXPECT_EQ(map.mapData()->data->userCurrent, "2");
  // One reading earns one star, which fills level 1 but not level 2 in the shipped data. That is
  // why the first is ReadFull and the second only AlreadyRead.
  EXPECT_EQ(map.GetLevelData(1)->starhave, map.GetLevelData(1)->stars);
  EXPECT_EQ(map.GetLevelState(1), LevelState::ReadFull);
  EXPECT_EQ(map.GetLevelData(2)->starhave, "1");
  EXPECT_EQ(map.GetLevelState(2), LevelState::AlreadyRead);
  EXPECT_EQ(map.GetLevelState(3), LevelState::CanRead);
  EXPECT_EQ(map.GetLevelState(4), LevelState::Lock);

  EXPECT_EQ(Ask<UserBagData>("reader-1")->data->userCurrent, "2");
  const std::shared_ptr<UserAbilityData> ability = Ask<UserAbilityData>("reader-1");
  EXPECT_EQ(ability->data->userCurrent, "2");
  EXPECT_GT(std::stoi(ability->data->wordCount.value_or("0")), 0);
  // Compared with a user who has read nothing, so the test depends on no particular score.
  EXPECT_NE(ability->data->ability, Ask<UserAbilityData>("reader-2")->data->ability);
}

TEST_F(SampleServiceTest, ReadingAgainFillsTheStarsWithoutMovingOn) {
  ReadLevels("reader-1", 2);
  const int stars = std::stoi(*AskMap("reader-1").GetLevelData(2)->stars);
  // ReadLevels has already earned one star, so this goes well past the full count: with 3 stars
  // the level is read 6 times in all. The extra readings succeed and add nothing.
  for (int i = 0; i < stars + 2; ++i) ASSERT_TRUE(service->MarkLevelRead("reader-1", 2));

  const MapDataSetting map = AskMap("reader-1");
  EXPECT_EQ(map.GetLevelData(2)->starhave, std::to_string(stars));
  EXPECT_EQ(map.GetLevelState(2), LevelState::ReadFull);
  EXPECT_EQ(map.mapData()->data->userPosition, "3");
  EXPECT_EQ(map.mapData()->data->userCurrent, "2");
}

TEST_F(SampleServiceTest, OnlyReachedOpenLevelsCanBeRead) {
  ReadLevels("reader-1", 1);
  // With level 1 read, level 2 is the one to read next. The values lie below the first level, just
  // past the reachable one and far beyond it.
  for (int level : {-1, 0, 3, 29, 1000}) EXPECT_FALSE(service->MarkLevelRead("reader-1", level));
  // The refused calls have left the position alone.
  EXPECT_EQ(AskMap("reader-1").mapData()->data->userPosition, "2");
}

TEST_F(SampleServiceTest, BuyingTheCourseOpensTheLockedLevels) {
  const int freeLevels = std::stoi(*Ask<MapData>("reader-1")->data->currentLength);
  // With every free level read, the next one is reached by progress, so the course lock alone
  // holds it back.
  ReadLevels("reader-1", freeLevels);
  const int firstLocked = freeLevels + 1;
  EXPECT_EQ(AskMap("reader-1").GetLevelState(firstLocked), LevelState::Lock);
  EXPECT_FALSE(service->MarkLevelRead("reader-1", firstLocked));

  // The wrong product is refused and changes nothing, as the lock in the next reply shows.
  EXPECT_FALSE(service->MarkCourseBought("reader-1", "another-product"));
  EXPECT_EQ(Ask<MapData>("reader-1")->data->mapLock, "1");
  ASSERT_TRUE(service->MarkCourseBought("reader-1", service->productId()));

  const MapDataSetting map = AskMap("reader-1");
  EXPECT_EQ(map.mapData()->data->mapLock, "0");
  // The number of open levels grows from the free ones to the whole map.
  EXPECT_EQ(map.mapData()->data->currentLength, std::to_string(map.mapData()->data->map->size()));
  EXPECT_EQ(map.GetLevelData(firstLocked)->islock, "0");
  EXPECT_EQ(map.GetLevelState(firstLocked), LevelState::CanRead);
  EXPECT_TRUE(service->MarkLevelRead("reader-1", firstLocked));
}

TEST_F(SampleServiceTest, TheLastLevelStaysTheLastPosition) {
  // Bought first, because readings stop at the end of the free levels otherwise.
  ASSERT_TRUE(service->MarkCourseBought("reader-1", service->productId()));
  const int last = static_cast<int>(Ask<MapData>("reader-1")->data->map->size());
  ReadLevels("reader-1", last);

  const std::shared_ptr<MapData> reply = Ask<MapData>("reader-1");
  // There is no next level, so the position stays at the last one: on a map of 28 levels both
  // values end at 28, not at 29 and 28.
  EXPECT_EQ(reply->data->userPosition, std::to_string(last));
  EXPECT_EQ(reply->data->userCurrent, std::to_string(last));
}

TEST_F(SampleServiceTest, UsersProgressIndependently) {
  ReadLevels("reader-1", 3);
  ASSERT_TRUE(service->MarkCourseBought("reader-1", service->productId()));

  const std::shared_ptr<MapData> other = Ask<MapData>("reader-2");
  EXPECT_EQ(other->data->userPosition, "1");
  EXPECT_EQ(other->data->userCurrent, "0");
  EXPECT_EQ(other->data->mapLock, "1");
  EXPECT_EQ(Ask<MapData>("reader-1")->data->userPosition, "4");
  // Level 2 is still unreached for reader-2, although reader-1 has gone past it.
  EXPECT_FALSE(service->MarkLevelRead("reader-2", 2));
}

TEST_F(SampleServiceTest, ProgressInAStateFolderOutlivesTheServiceOneFilePerUser) {
  TempDir state;
  SampleServiceOptions options = ServiceOptions(SampleDataDir());
  options.stateDir = state.path();
  service = std::make_unique<SampleService>(options);
  ReadLevels("reader-1", 2);
  // An id that looks like a path out of the folder. It counts as an ordinary new user.
  EXPECT_EQ(Ask<MapData>("../../reader-2")->data->userPosition, "1");

  // The assignment destroys the old service, so whatever the new one knows of reader-1 comes from
  // the folder.
  service = std::make_unique<SampleService>(options);
  EXPECT_EQ(Ask<MapData>("reader-1")->data->userPosition, "3");
  std::vector<std::string> files;
  for (const auto& file : std::filesystem::directory_iterator(state.path()))
    files.push_back(file.path().filename().string());
  // One file for each user, both directly in the folder. A map request alone was enough to create
  // the second, as that user has read nothing.
  ASSERT_EQ(files.size(), 2u);
  // Named by a digest of the id, which never reaches the file system.
  for (const std::string& name : files) EXPECT_EQ(name.size(), 32u + 5u) << name;
}

TEST_F(SampleServiceTest, ProgressIsForgottenWithTheService) {
  ReadLevels("reader-1", 2);
  // The same data but no state folder, so the progress went with the old service.
  service = std::make_unique<SampleService>(ServiceOptions(SampleDataDir()));
  EXPECT_EQ(Ask<MapData>("reader-1")->data->userPosition, "1");
}

// ---- Data and start-up ----

TEST(SampleServiceDataTest, DataThatDoesNotFitIsRefusedWithWhereItWentWrong) {
  // These settings and the book and item below are well formed, so each case fails for what its
  // own map text does wrong.
  const std::string settings =
      R"({"token":"t","course":{"productId":"p","productPrice":"9","freeLevels":1},)"
      R"("ability":{"baseScore":1,"scorePerStar":1,"topScore":9}})";
  const std::string book = R"({"bookId":11,"bookName":"b","description":"d","words":5})";
  const std::string item =
      R"({"itemId":1,"itemName":"i","itemNote":"n","itemImage":"m","wearable":false})";
  // The task is inserted without quotes and so becomes a JSON number. The item is the same in
  // every level; only the task and the book vary.
  const auto level = [&](const std::string& task, const std::string& bookJson) {
    return R"({"task":)" + task + R"(,"taskInfo":"x","stars":3,"books":[)" + bookJson +
           R"(],"items":[)" + item + "]}";
  };
  const struct {
    const char* name;
    std::string maps;
    // Part of the expected message: the file name followed by the path to the value, with indices
    // from 0. The second level of the first map would be "maps.json.maps[0].levels[1]".
    std::string where;
  } cases[] = {
      {"taskOutOfOrder", R"({"maps":[{"name":"m","levels":[)" + level("2", book) + "]}]}",
       "maps.json.maps[0].levels[0]"},
      {"bookIdAsText",
       R"({"maps":[{"name":"m","levels":[)" + level("1", R"({"bookId":"11"})") + "]}]}",
       "maps.json.maps[0].levels[0].books[0].bookId"},
      {"noLevels", R"({"maps":[]})", "maps.json"},
      {"bookTwice",
       R"({"maps":[{"name":"m","levels":[)" + level("1", book) + "," + level("2", book) + "]}]}",
       "maps.json has book 11 twice"},
      {"notJson", "{", "maps.json"},
  };
  for (const auto& c : cases) {
    TempDir data;
    data.WriteFile("service.json", settings);
    data.WriteFile("maps.json", c.maps);
    // Loading happens in the constructor, so the failure line is reached only when the data was
    // accepted. An exception of another type is not caught here and fails the test too.
    try {
      SampleService service(ServiceOptions(data.path()));
      ADD_FAILURE() << c.name << " was accepted";
    } catch (const engine::FormatException& e) {
      EXPECT_NE(std::string(e.what()).find(c.where), std::string::npos)
          << c.name << ": " << e.what();
    }
  }
}

TEST(SampleServiceDataTest, AMissingDataFolderIsAnIoFailure) {
  TempDir data;
  EXPECT_THROW(SampleService(ServiceOptions(data.Child("absent"))), engine::IOException);
}

TEST(SampleServiceDataTest, ABusyPortIsAnIoFailure) {
  // Has to stay alive through the check, since it is what holds the port.
  SampleService first(ServiceOptions(SampleDataDir()));
  EXPECT_THROW(SampleService(ServiceOptions(SampleDataDir(), "", first.port())),
               engine::IOException);
}

TEST(RunSampleServiceTest, UnusableOptionsEndAtOnce) {
  // The status tells the outcomes apart: 0 for help, 2 for a command line that cannot be used and
  // 1 for a service that cannot start. 65536 is one more than a 16-bit port can hold, and "80a"
  // begins like a number but does not end as one. No case may start serving, or the call would not
  // return.
  const struct {
    const char* name;
    std::vector<std::string> arguments;
    int status;
  } cases[] = {
      {"help", {"--help"}, 0},
      {"portWithoutValue", {"--port"}, 2},
      {"portTooLarge", {"--port", "65536"}, 2},
      {"portNotANumber", {"--port", "80a"}, 2},
      {"unknownOption", {"--verbose"}, 2},
      {"missingData", {"--data", "/nonexistent/sample-service"}, 1},
  };
  for (const auto& c : cases) {
    std::vector<std::string> arguments = {"readingmap-service"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    // The pointers lead into the strings, so they are taken only when the argument list is
    // complete; adding to it later could move them.
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int status = RunSampleService(static_cast<int>(argv.size()), argv.data());
    // Both captures end before the check, so that a failure message reaches the real output. The
    // captured text itself is dropped.
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, c.status) << c.name;
  }
}

// ---- Connections ----

// A connected client socket whose reads give up after `timeout`.
class RawClient {
 public:
  RawClient(std::uint16_t port, std::chrono::milliseconds timeout) : port_(port) {
    // Opened here and not in Connect, so that the descriptor is already held when a test uses up
    // all the others.
    socket_.open(boost::asio::ip::tcp::v4());
    // Splits the time-out into whole seconds and microseconds: 300 ms becomes 0 and 300000, 5 s
    // becomes 5 and 0.
    const timeval limit{static_cast<time_t>(timeout.count() / 1000),
                        static_cast<suseconds_t>(timeout.count() % 1000 * 1000)};
    ::setsockopt(socket_.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  }

  // Takes no new file descriptor.
  void Connect() { socket_.connect({boost::asio::ip::make_address("127.0.0.1"), port_}); }

  // Sends a request for a path that does not exist; the status line of the answer, empty when
  // none came within the time-out.
  std::string Ask() {
    const std::string request = "GET /none HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
    // Succeeds even if the service has not accepted the connection, since the system buffers the
    // bytes.
    boost::asio::write(socket_, boost::asio::buffer(request));
    // Plain reads: the library's own would wait past the socket's time-out.
    std::string answer;
    char bytes[4096];
    // recv gives 0 when the service closes and -1 when the time-out passes, and either ends the
    // loop. The request asks for a close so that an answered call need not wait for the time-out.
    for (ssize_t n; (n = ::recv(socket_.native_handle(), bytes, sizeof bytes, 0)) > 0;)
      answer.append(bytes, static_cast<std::size_t>(n));
    // Without a line end the whole answer is returned, which for no answer is the empty string.
    return answer.substr(0, answer.find("\r\n"));
  }

  void Close() { socket_.close(); }

 private:
  std::uint16_t port_;
  boost::asio::io_context io_;
  // Refers to io_, which is declared first so that it is built before the socket and destroyed
  // after it.
  boost::asio::ip::tcp::socket socket_{io_};
};

// Every file descriptor of the process taken while it lives.
class NoFileDescriptorsLeft {
 public:
  NoFileDescriptorsLeft() {
    ::getrlimit(RLIMIT_NOFILE, &saved_);
    // Lowers only the soft limit, to keep the number of copies below small. The hard limit stays,
    // so the destructor may raise the soft one again.
    rlimit low = saved_;
    low.rlim_cur = 256;
    ::setrlimit(RLIMIT_NOFILE, &low);
    // Copies descriptor 0, which must be open, until the system has no number left under the limit
    // and dup fails.
    for (int fd; (fd = ::dup(0)) >= 0;) taken_.push_back(fd);
  }
  ~NoFileDescriptorsLeft() {
    // Gives the numbers back to the whole process, so the service's next accept can succeed.
    for (int fd : taken_) ::close(fd);
    ::setrlimit(RLIMIT_NOFILE, &saved_);
  }

 private:
  rlimit saved_{};
  std::vector<int> taken_;
};

TEST(SampleServiceConnectionTest, AFailedAcceptIsTriedAgain) {
  SampleService service(ServiceOptions(SampleDataDir()));
  // Atomic because the log callback may run on the service's thread while the test waits on this
  // one.
  std::atomic<bool> acceptFailed = false;
  const engine::LogSubscription subscription = engine::PlatformLog::SubscribeAnyThread(
      [&](std::string_view condition, std::string_view, engine::LogType) {
        if (condition.starts_with("sample service: accepting a connection failed"))
          acceptFailed = true;
      });
  // Built before the descriptors run out, as its constructor opens a socket.
  RawClient client(service.port(), std::chrono::seconds(5));
  {
    const NoFileDescriptorsLeft full;
    // The system completes the connection on its own and queues it, so this works while the
    // service cannot accept.
    client.Connect();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!acceptFailed && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  }
  EXPECT_TRUE(acceptFailed);
  // The descriptors are free again at this point. The answer arrives on the connection whose
  // accept had failed, so it had stayed in the queue.
  EXPECT_EQ(client.Ask(), "HTTP/1.1 404 Not Found");
  // The callback refers to the local flag and must be gone before that is.
  engine::PlatformLog::Unsubscribe(subscription);
}

TEST(SampleServiceConnectionTest, AConnectionOverTheCapWaitsUntilAnotherCloses) {
  SampleServiceOptions options = ServiceOptions(SampleDataDir());
  options.maxConnections = 2;
  SampleService service(options);
  RawClient first(service.port(), std::chrono::seconds(5));
  RawClient second(service.port(), std::chrono::seconds(5));
  // Has a short time-out because the test expects it to run out in full.
  RawClient third(service.port(), std::chrono::milliseconds(300));
  // All three connect, the cap notwithstanding: the system queues the third until the service
  // accepts it.
  for (RawClient* client : {&first, &second, &third}) client->Connect();
  EXPECT_EQ(third.Ask(), "") << "answered over the cap";

  // Queues behind the third, which is still connected and has already sent its request.
  RawClient fourth(service.port(), std::chrono::seconds(5));
  fourth.Connect();
  // Frees one place, which goes to the third. Its waiting request is then answered and closed, and
  // the second closes after its own answer, so a place comes free for the fourth.
  first.Close();
  EXPECT_EQ(second.Ask(), "HTTP/1.1 404 Not Found");
  EXPECT_EQ(fourth.Ask(), "HTTP/1.1 404 Not Found");
}

}  // namespace
