#include "engine/platform/log.h"

#include <gtest/gtest.h>

#include <thread>

#include "engine/platform/exceptions.h"
#include "support/log_capture.h"

// Outside the anonymous namespace so its name is exported and shows in stack traces.
[[noreturn, gnu::noinline]] void ThrowFormatFailure() {
  throw engine::FormatException("not a number");
}

namespace {

using engine::LogType;
using engine::PlatformLog;

struct Delivery {
  bool mainThread;
  std::string condition;
};

class PlatformLogTest : public testing::Test {
 protected:
  void SetUp() override {
    mainSub_ =
        PlatformLog::SubscribeMainThread([this](const std::string& c, const std::string&, LogType) {
          deliveries_.push_back({true, c});
        });
    anySub_ =
        PlatformLog::SubscribeAnyThread([this](const std::string& c, const std::string&, LogType) {
          deliveries_.push_back({false, c});
        });
  }
  void TearDown() override {
    PlatformLog::Unsubscribe(mainSub_);
    PlatformLog::Unsubscribe(anySub_);
  }

  std::vector<Delivery> deliveries_;
  engine::LogSubscription mainSub_ = 0;
  engine::LogSubscription anySub_ = 0;
};

TEST_F(PlatformLogTest, EachMessageIsDeliveredOnceOnTheEventOfItsThread) {
  PlatformLog::Write(LogType::Log, "main");
  std::thread([] { PlatformLog::Write(LogType::Log, "worker"); }).join();

  ASSERT_EQ(deliveries_.size(), 2u);
  EXPECT_TRUE(deliveries_[0].mainThread);
  EXPECT_EQ(deliveries_[0].condition, "main");
  EXPECT_FALSE(deliveries_[1].mainThread);
  EXPECT_EQ(deliveries_[1].condition, "worker");
}

TEST_F(PlatformLogTest, AFailingHandlerDoesNotStopTheOthers) {
  auto failing = PlatformLog::SubscribeMainThread(
      [](const std::string&, const std::string&, LogType) { throw std::runtime_error("boom"); });
  LogCapture capture;
  PlatformLog::Write(LogType::Warning, "still delivered");
  PlatformLog::Unsubscribe(failing);
  EXPECT_TRUE(capture.Contains("still delivered"));
}

TEST_F(PlatformLogTest, StackTracesComeWithErrorsNotWithPlainLogs) {
  LogCapture capture;
  PlatformLog::Write(LogType::Log, "plain");
  PlatformLog::Write(LogType::Error, "bad");
  std::vector<LogCapture::Entry> entries = capture.entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].stackTrace, "");
  EXPECT_TRUE(entries[1].stackTrace.starts_with("  at ")) << entries[1].stackTrace;
}

TEST_F(PlatformLogTest, AnExceptionIsRenderedAsTypeMessageAndWhereItWasThrown) {
  try {
    ThrowFormatFailure();
  } catch (const std::exception& e) {
    LogCapture capture;
    PlatformLog::WriteException(e);
    std::vector<LogCapture::Entry> entries = capture.entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].type, LogType::Exception);
    EXPECT_EQ(entries[0].condition, "FormatException: not a number");
    EXPECT_NE(entries[0].stackTrace.find("ThrowFormatFailure"), std::string::npos)
        << entries[0].stackTrace;
    EXPECT_EQ(engine::RenderException(e),
              "FormatException: not a number\n" + entries[0].stackTrace);
  }
  std::out_of_range foreign("index");
  EXPECT_TRUE(engine::RenderException(foreign).starts_with("std::out_of_range: index\n"));
}

}  // namespace
