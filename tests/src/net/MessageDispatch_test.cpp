/*
 * Checks which way a server reply takes through MessageDispatch: stored and passed to the success
 * action, shown as a toast, logged as an error, or reported to the host as a failure. The
 * request's tag names the reply type that selects converter and handler. Effects are collected in
 * a shared journal in the order in which they happen, so the expectations cover sequence as well
 * as content. Stored data is looked up separately through DataManager.
 */
#include "net/MessageDispatch.h"

#include <gmock/gmock.h>

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "NetTestFixture.h"
#include "data/MapDataSetting.h"
#include "engine/net/http_request.h"
#include "engine/platform/log.h"
#include "net/MessageData.h"
#include "net/MessageDataType.h"

namespace {

using engine::LogType;
using MessageData::ReplyTypeOf;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::HasSubstr;
using testing::IsEmpty;

// Stands for the unknown-error toast in the expected journals.
constexpr const char* kUnknownToast = "<unknown-error toast>";

class MessageDispatchTest : public NetTest {
 protected:
  // Requests carry the map reply type unless a test replaces the tag before dispatching.
  MessageDispatchTest() { request.SetTag(ReplyTypeOf<MessageData::MapData>()); }

  // The response lives on this stack frame, and the tests inspect the results as soon as the call
  // returns.
  void Dispatch(const std::string& body, const MessageDispatch::Action& callBack) {
    engine::HttpResponse response{200, body};
    MessageFactory::Singleton()->GetMessageDispatch().DispatchMessage(&request, &response,
                                                                      callBack);
  }
  void Dispatch(const std::string& body) {
    Dispatch(body, [this] { journal.push_back("callback"); });
  }

  // The case table is built before any fixture exists, so it holds a placeholder, which is
  // replaced here by the toast line that the fixture supplies.
  std::vector<std::string> Expected(std::vector<std::string> lines) const {
    for (std::string& line : lines)
      if (line == kUnknownToast) line = UnknownErrorToast();
    return lines;
  }

  static bool MapStored() { return DataManager::Singleton()->GetData<MapDataSetting>() != nullptr; }

  engine::HttpRequest request{"http://127.0.0.1/vellumtor/famous/map", engine::HttpMethod::Get,
                              nullptr};
};

// ---- replies of a registered type ---------------------------------------------------------------

struct ReplyCase {
  // journal lists the effects in order, and errors lists the texts logged at error level. Both
  // must match completely, so an unexpected extra entry fails the case.
  const char* name;
  const char* body;
  bool stored;
  std::vector<std::string> journal;
  std::vector<std::string> errors;
};
void PrintTo(const ReplyCase& c, std::ostream* os) {
  *os << c.name;
}

// Code "99999" leads to storing and the callback, and another code to a toast with the reply's
// msg. A code that is no number logs an error first and then counts as refused. A JSON null ends
// with an error line and no toast. Texts that do not convert, and a refusal without msg, end in
// the exception path with the unknown-error toast.
const ReplyCase kReplyCases[] = {
    {"accepted",
     R"({"code":"99999","msg":"","data":{"userPosition":"2"}})",
     true,
     {"callback"},
     {}},
    {"refused", R"({"code":"500","msg":"登录已过期"})", false, {"toast:登录已过期"}, {}},
    {"codeNotANumber",
     R"({"code":"ok","msg":"稍后再试"})",
     false,
     {"toast:稍后再试"},
     {"StringToInt error from ok"}},
    {"jsonNull",
     "null",
     false,
     {},
     {"MessageDispatch DispatchMessage Error! , Message Type MessageData.MapData"}},
    {"htmlErrorPage",
     "<html><body><h1>502 Bad Gateway</h1></body></html>",
     false,
     {"exception", "host:OnUnityError", kUnknownToast},
     {}},
    {"numberInATextMember",
     R"({"code":99999,"msg":""})",
     false,
     {"exception", "host:OnUnityError", kUnknownToast},
     {}},
    {"refusedWithoutMsg",
     R"({"code":"500"})",
     false,
     {"exception", "host:OnUnityError", kUnknownToast},
     {}},
};

class ReplyCaseTest : public MessageDispatchTest, public testing::WithParamInterface<ReplyCase> {};

TEST_P(ReplyCaseTest, TakesItsPath) {
  Dispatch(GetParam().body);

  EXPECT_EQ(MapStored(), GetParam().stored);
  EXPECT_THAT(journal, ElementsAreArray(Expected(GetParam().journal)));
  EXPECT_THAT(log.texts(LogType::Error), ElementsAreArray(GetParam().errors));
}

INSTANTIATE_TEST_SUITE_P(Replies, ReplyCaseTest, testing::ValuesIn(kReplyCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MessageDispatchTest, HostIsToldTheFailuresFullDescription) {
  Dispatch("<html>oops</html>");

  // back() on an empty vector is undefined, so the test stops here if the host was never called.
  ASSERT_FALSE(hostCalls.empty());
  EXPECT_THAT(hostCalls.back(), HasSubstr("unity://method/OnUnityError?error=FormatException: "));
  EXPECT_THAT(hostCalls.back(), HasSubstr("MessageData.MapData"));
}

TEST_F(MessageDispatchTest, AFailingSuccessActionIsReportedLikeAConversionFailure) {
  // The action records itself before throwing, which proves that the failure comes from the action
  // and not from the conversion.
  Dispatch(R"({"code":"99999","data":{}})", [this] {
    journal.push_back("callback");
    throw std::runtime_error("the window cannot be shown");
  });

  // The data is stored before the action runs, and a throwing action does not undo that.
  EXPECT_TRUE(MapStored());
  EXPECT_THAT(journal,
              ElementsAre("callback", "exception", "host:OnUnityError", UnknownErrorToast()));
  EXPECT_THAT(hostCalls.back(), HasSubstr("the window cannot be shown"));
}

TEST_F(MessageDispatchTest, AnAcceptedReplyWithoutActionIsStillStored) {
  // The null action is skipped, and the missing callback is not treated as a failure.
  Dispatch(R"({"code":"99999","data":{}})", nullptr);
  EXPECT_TRUE(MapStored());
  EXPECT_THAT(journal, IsEmpty());
}

// ---- what never reaches a handler ---------------------------------------------------------------

TEST_F(MessageDispatchTest, NothingHappensWithoutRequestResponseOrBody) {
  MessageDispatch& dispatch = MessageFactory::Singleton()->GetMessageDispatch();
  // This body would be accepted, so in the first two calls the null argument is the sole reason
  // why nothing happens.
  engine::HttpResponse accepted{200, R"({"code":"99999"})"};
  engine::HttpResponse empty{200, ""};
  auto record = [this] { journal.push_back("callback"); };

  dispatch.DispatchMessage(nullptr, &accepted, record);
  dispatch.DispatchMessage(&request, nullptr, record);
  dispatch.DispatchMessage(&request, &empty, record);

  EXPECT_FALSE(MapStored());
  EXPECT_THAT(journal, IsEmpty());
  // Entries of every level are checked: these calls return without even a warning.
  EXPECT_THAT(log.entries(), IsEmpty());
}

TEST_F(MessageDispatchTest, AReplyOfAnUnregisteredTypeIsDroppedWithAnErrorLine) {
  // The converter returns a plain int, which no map handler could use. The name has no registered
  // handler, so the reply ends in an error line with neither callback nor toast, although its code
  // means success.
  request.SetTag(MessageData::ReplyType("MessageData.CourseData",
                                        [](std::string_view) -> std::any { return 1; }));

  Dispatch(R"({"code":"99999"})");

  EXPECT_THAT(journal, IsEmpty());
  EXPECT_THAT(log.texts(LogType::Error),
              ElementsAre("MessageDispatch DispatchMessage Error! , Message Type "
                          "MessageData.CourseDataNot Registed!"));
}

}  // namespace
