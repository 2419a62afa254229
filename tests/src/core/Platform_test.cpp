/*
 * Checks the call strings that Platform sends to the host, the answers it passes back, and the log
 * lines around both. An in-process activity stands behind the bridge: its receiveFromU3d method
 * records each call, notes which log lines existed at that moment, and answers from a table. Most
 * tests loop over a table of cases and call Forget before each one, so the records hold that case
 * alone. The last test breaks the connection in several ways and expects empty answers instead of
 * exceptions.
 */
#include "core/Platform.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/platform/host_bridge.h"
#include "engine/platform/in_process_host.h"
#include "support/engine_fixture.h"
#include "log/LogManager.h"
#include "support/log_capture.h"

using engine::LogType;
using testing::ElementsAre;
using testing::IsEmpty;

constexpr const char* kHostClass = "cn.tavrone.reader.MainActivity";

// The module against an in-process host activity that records each call string, with the log
// lines written before it, and answers from a table keyed by function name.
class PlatformTest : public EngineTest {
 protected:
  void SetUp() override { ConnectHost(); }

  void TearDown() override {
    // The bridge is global and its method refers to this fixture, so it has to be dropped before
    // the fixture goes.
    engine::SetHostBridge(nullptr);
    EngineTest::TearDown();
  }

  // The activity in the host class's field, answering, and the host as the current bridge.
  void ConnectHost() {
    activity_->DefineMethod("receiveFromU3d", [this](const std::string& call) {
      calls_.push_back(call);
      // Taken while the call is running, which is what later tells a line logged before the call
      // from one logged after it.
      linesBeforeCall_.push_back(ModuleLines());
      // A function without an entry gets an empty answer, because operator[] inserts an empty
      // string for a new key.
      return answers_[FunctionName(call)];
    });
    host_->SetStaticField(kHostClass, "m_instance", activity_);
    engine::SetHostBridge(host_);
  }

  static std::string CallClientFunc(const std::string& funNmae,
                                    const std::vector<std::string>& args) {
    return Platform::callClientFunc(funNmae, args);
  }

  static std::string FunctionName(const std::string& call) {
    const std::string prefix = "unity://method/";
    return call.substr(prefix.size(), call.find('?') - prefix.size());
  }

  // The log manager's lines, without the bridge's own "callClientFunc:" lines.
  std::vector<std::string> ModuleLines() const {
    std::vector<std::string> lines;
    // Searching backwards from position 0 can only match at the start, so a line that merely
    // contains this text further on is kept.
    for (const std::string& text : capture_.texts(LogType::Log))
      if (text.rfind("callClientFunc:", 0) != 0) lines.push_back(text);
    return lines;
  }

  // Clears what was recorded but keeps answers_ and the connection, so a case may set its answer
  // before or after this call.
  void Forget() {
    calls_.clear();
    linesBeforeCall_.clear();
    capture_.Clear();
  }

  LogCapture capture_;
  std::shared_ptr<engine::InProcessHost> host_ = std::make_shared<engine::InProcessHost>();
  std::shared_ptr<engine::HostObject> activity_ = std::make_shared<engine::HostObject>();
  std::map<std::string, std::string> answers_;
  std::vector<std::string> calls_;
  std::vector<std::vector<std::string>> linesBeforeCall_;
};

namespace {

// Where an operation's own log line falls in relation to the moment the host receives the call.
enum class Logged { Never, BeforeCall, AfterCall };

TEST_F(PlatformTest, EachOperationSendsItsCallStringAndLogsItsLine) {
  // The function name sent can differ from the C++ one: GetSoucre sends GetSource, and
  // OnUnityRecord sends mobclick. A mobclick_type value without a name is sent as its number, so
  // 99 gives eventid=99.
  const struct {
    const char* name;
    std::function<void()> operation;
    const char* call;
    Logged logged;
    const char* line;
  } cases[] = {
      {"GetToken", [] { Platform::GetToken(); }, "unity://method/GetToken", Logged::Never, ""},
      {"GetHost", [] { Platform::GetHost(); }, "unity://method/GetHost", Logged::Never, ""},
      {"GetUUID", [] { Platform::GetUUID(); }, "unity://method/GetUUID", Logged::BeforeCall,
       "GetUUID"},
      {"GetIsTourist", [] { Platform::GetIsTourist(); }, "unity://method/GetIsTourist",
       Logged::BeforeCall, "GetIsTourist"},
      {"GetSoucre", [] { Platform::GetSoucre(); }, "unity://method/GetSource", Logged::BeforeCall,
       "GetSource"},
      {"GetVersion", [] { Platform::GetVersion(); }, "unity://method/GetVersion", Logged::Never,
       ""},
      {"GetCategoryId", [] { Platform::GetCategoryId(); }, "unity://method/GetCategoryId",
       Logged::BeforeCall, "GetCategoryId"},
      {"GetProxy", [] { Platform::GetProxy(); }, "unity://method/GetProxy", Logged::Never, ""},
      {"OnBeginRead", [] { Platform::OnBeginRead(3, 12); },
       "unity://method/OnBeginRead?CategoryId=3&TaskID=12", Logged::BeforeCall, "OnBeginRead"},
      {"OnBeginRead with negative numbers", [] { Platform::OnBeginRead(-1, -20); },
       "unity://method/OnBeginRead?CategoryId=-1&TaskID=-20", Logged::BeforeCall, "OnBeginRead"},
      {"OnBuy", [] { Platform::OnBuy(7, "course-7", "12.00"); },
       "unity://method/OnBuy?CategoryId=7&ProductId=course-7&Price=12.00", Logged::Never, ""},
      {"OnBackClient", [] { Platform::OnBackClient(); }, "unity://method/OnBackClient",
       Logged::AfterCall, "OnBackClient"},
      {"OnUnityInitComplete", [] { Platform::OnUnityInitComplete(); },
       "unity://method/OnUnityInitComplete", Logged::AfterCall, "OnUnityInitComplete"},
      {"OnUnityInitFailed", [] { Platform::OnUnityInitFailed(); },
       "unity://method/OnUnityInitFailed", Logged::AfterCall, "OnUnityInitFailed"},
      {"OnUnityError keeps blanks and line breaks",
       [] { Platform::OnUnityError("request failed\nstatus 500 & retry?"); },
       "unity://method/OnUnityError?error=request failed\nstatus 500 & retry?", Logged::Never, ""},
      {"OnUnityRecord my", [] { Platform::OnUnityRecord(mobclick_type::b_famous_book_my); },
       "unity://method/mobclick?eventid=b_famous_book_my", Logged::Never, ""},
      {"OnUnityRecord item", [] { Platform::OnUnityRecord(mobclick_type::b_famous_book_item); },
       "unity://method/mobclick?eventid=b_famous_book_item", Logged::Never, ""},
      {"OnUnityRecord unlock", [] { Platform::OnUnityRecord(mobclick_type::b_famous_book_unlock); },
       "unity://method/mobclick?eventid=b_famous_book_unlock", Logged::Never, ""},
      {"OnUnityRecord of a value without a name",
       [] { Platform::OnUnityRecord(static_cast<mobclick_type>(99)); },
       "unity://method/mobclick?eventid=99", Logged::Never, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Forget();
    c.operation();
    // Has to stop the test on failure, because linesBeforeCall_[0] is read below and exists only
    // if a call arrived.
    ASSERT_THAT(calls_, ElementsAre(c.call));
    EXPECT_THAT(capture_.conditions(LogType::Log),
                testing::Contains(std::string("callClientFunc:") + c.call));
    if (c.logged == Logged::Never) {
      EXPECT_THAT(ModuleLines(), IsEmpty());
    } else {
      EXPECT_THAT(ModuleLines(), ElementsAre(c.line));
      // One line in the snapshot means it was written before the host got the call; none means it
      // followed, since the check above has already found it in the log.
      EXPECT_EQ(linesBeforeCall_[0].size(), c.logged == Logged::BeforeCall ? 1u : 0u);
    }
  }
}

TEST_F(PlatformTest, ArgumentsGoUnescapedOnlyInEvenNonZeroCounts) {
  // An odd count drops all arguments, not just the last: {"a", "1", "b"} sends the bare name,
  // without a=1. Empty strings still count as arguments, so one empty pair gives "?=".
  const struct {
    const char* name;
    std::vector<std::string> args;
    const char* call;
  } cases[] = {
      {"no arguments", {}, "unity://method/Fn"},
      {"odd count", {"a", "1", "b"}, "unity://method/Fn"},
      {"single name", {"a"}, "unity://method/Fn"},
      {"one pair", {"a", "1"}, "unity://method/Fn?a=1"},
      {"two pairs", {"a", "1", "b", "2"}, "unity://method/Fn?a=1&b=2"},
      {"reserved characters", {"q", "x=y&z?w #%"}, "unity://method/Fn?q=x=y&z?w #%"},
      {"empty name and value", {"", ""}, "unity://method/Fn?="},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Forget();
    CallClientFunc("Fn", c.args);
    EXPECT_THAT(calls_, ElementsAre(c.call));
  }
}

TEST_F(PlatformTest, QueriesAnswerWhatTheHostAnswers) {
  const struct {
    const char* wireName;
    std::function<std::string()> query;
  } cases[] = {
      {"GetToken", &Platform::GetToken},   {"GetHost", &Platform::GetHost},
      {"GetUUID", &Platform::GetUUID},     {"GetIsTourist", &Platform::GetIsTourist},
      {"GetSource", &Platform::GetSoucre}, {"GetVersion", &Platform::GetVersion},
      {"GetProxy", &Platform::GetProxy},
  };
  // All answers are set before the first query, so a query that asked under a wrong name would
  // come back with another function's text.
  for (const auto& c : cases) answers_[c.wireName] = std::string("answer of ") + c.wireName;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.wireName);
    EXPECT_EQ(c.query(), std::string("answer of ") + c.wireName);
  }
}

TEST_F(PlatformTest, CategoryIdIsTheAnswerAsAnInteger) {
  // An empty answer quietly gives -1, while text that is no number gives 0 and one error line, so
  // a caller can tell the two apart.
  const struct {
    const char* answer;
    std::int32_t categoryId;
    bool errorLogged;
  } cases[] = {
      {"", -1, false},
      {"42", 42, false},
      {"-7", -7, false},
      {"abc", 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    Forget();
    answers_["GetCategoryId"] = c.answer;
    EXPECT_EQ(Platform::GetCategoryId(), c.categoryId);
    EXPECT_EQ(capture_.conditions(LogType::Error).size(), c.errorLogged ? 1u : 0u);
  }
}

TEST_F(PlatformTest, CallLineIsWrittenEvenWhenTheLogManagerIsSilenced) {
  // Silences the lines that go through the log manager. GetUUID's own line disappears, and only
  // the call line is left.
  LogUtil::LogManager::Singleton()->m_IsShowLog = false;
  Platform::GetUUID();
  EXPECT_THAT(capture_.conditions(LogType::Log),
              ElementsAre("callClientFunc:unity://method/GetUUID"));
}

TEST_F(PlatformTest, AnswersAreNeverCached) {
  answers_["GetToken"] = "first";
  EXPECT_EQ(Platform::GetToken(), "first");
  answers_["GetToken"] = "second";
  EXPECT_EQ(Platform::GetToken(), "second");
  // Both queries reached the host, so the second answer was not taken from a stored one.
  EXPECT_EQ(calls_.size(), 2u);
}

TEST_F(PlatformTest, IsIpxIsFalseWithoutAskingTheHost) {
  EXPECT_FALSE(Platform::IsIpx());
  EXPECT_THAT(calls_, IsEmpty());
}

TEST_F(PlatformTest, UnreachableHostAnswersEmptyAndDropsNotifications) {
  const struct {
    const char* name;
    std::function<void()> breakHost;
    bool failureLogged;
  } cases[] = {
      {"class missing", [this] { host_->RemoveClass(kHostClass); }, true},
      {"field null", [this] { host_->SetStaticField(kHostClass, "m_instance", nullptr); }, false},
      {"method missing",
       [this] {
         // A new object without any methods, so the field is set but the call finds nothing to
         // run. The recording method on activity_ stays as it is.
         host_->SetStaticField(kHostClass, "m_instance", std::make_shared<engine::HostObject>());
       },
       true},
      {"method throws",
       [this] {
         // Replaces the recording method, so calls_ stays empty in this case although the host's
         // method does run.
         activity_->DefineMethod("receiveFromU3d", [](const std::string&) -> std::string {
           throw std::runtime_error("activity finishing");
         });
       },
       true},
      {"no bridge", [] { engine::SetHostBridge(nullptr); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Undoes the break of the case before: it defines the method again, puts the activity back
    // into the field and sets the bridge.
    ConnectHost();
    c.breakHost();
    // Makes a difference visible: if the call got through after all, this text would come back
    // instead of an empty one.
    answers_["GetToken"] = "never seen";
    Forget();

    EXPECT_EQ(Platform::GetToken(), "");
    EXPECT_EQ(Platform::GetCategoryId(), -1);
    Platform::OnBeginRead(3, 12);
    EXPECT_THAT(calls_, IsEmpty());
    // Three operations ran, and each reports its own failure, which makes 3. A null field counts
    // as an absent host and is not reported.
    EXPECT_EQ(capture_.conditions(LogType::Exception).size(), c.failureLogged ? 3u : 0u);
    // The call line appears even though nothing was delivered, so the log still shows what the
    // module tried to send.
    EXPECT_THAT(
        capture_.conditions(LogType::Log),
        testing::Contains("callClientFunc:unity://method/OnBeginRead?CategoryId=3&TaskID=12"));
  }
}

}  // namespace
