/*
 * Tests PlatformLog, which sends each message to the subscribers of one of two events: one for
 * messages written on the main thread, the other for those from other threads. Handlers run in the
 * order they subscribed, and they may log, subscribe or throw while a message is being delivered.
 * The fixture records both events in one list, so a test can check the order of deliveries as well
 * as the event each came by. The last tests check stack traces and the text made from an
 * exception.
 */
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
  // Tells which of the two events delivered the message; the handler does not look at the thread
  // it runs on.
  bool mainThread;
  std::string condition;
};

class PlatformLogTest : public testing::Test {
 protected:
  void SetUp() override {
    // Handlers receive string views, so the text is copied before it is kept beyond the call.
    mainSub_ =
        PlatformLog::SubscribeMainThread([this](std::string_view c, std::string_view, LogType) {
          deliveries_.push_back({true, std::string(c)});
        });
    anySub_ =
        PlatformLog::SubscribeAnyThread([this](std::string_view c, std::string_view, LogType) {
          deliveries_.push_back({false, std::string(c)});
        });
  }
  // Both handlers capture this fixture and the log outlives it, so they have to be removed before
  // it is destroyed.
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
  // Joining at once fixes the order of the two deliveries and keeps two threads from touching
  // deliveries_ at the same time.
  std::thread([] { PlatformLog::Write(LogType::Log, "worker"); }).join();

  ASSERT_EQ(deliveries_.size(), 2u);
  EXPECT_TRUE(deliveries_[0].mainThread);
  EXPECT_EQ(deliveries_[0].condition, "main");
  EXPECT_FALSE(deliveries_[1].mainThread);
  EXPECT_EQ(deliveries_[1].condition, "worker");
}

TEST_F(PlatformLogTest, AFailingHandlerDoesNotStopTheOthers) {
  // Subscribed ahead of the capture, so a Write that stopped at the first exception would leave
  // the capture without the message.
  auto failing = PlatformLog::SubscribeMainThread(
      [](std::string_view, std::string_view, LogType) { throw std::runtime_error("boom"); });
  LogCapture capture;
  PlatformLog::Write(LogType::Warning, "still delivered");
  PlatformLog::Unsubscribe(failing);
  EXPECT_TRUE(capture.Contains("still delivered"));
}

// A handler that logs, subscribes and unsubscribes while a message is being delivered: the
// message reaches every later subscriber unchanged, the nested one is delivered whole, and a
// subscription made meanwhile takes effect from the next message.
TEST_F(PlatformLogTest, AHandlerThatLogsAndSubscribesLeavesTheMessageInDeliveryIntact) {
  std::vector<engine::LogSubscription> added;
  auto nesting =
      PlatformLog::SubscribeMainThread([&](std::string_view c, std::string_view, LogType) {
        // Without this check the inner message would run this handler again, and the nesting would
        // not end.
        if (c != "outer") return;
        added.push_back(PlatformLog::SubscribeMainThread(
            [this](std::string_view late, std::string_view, LogType) {
              deliveries_.push_back({true, "late:" + std::string(late)});
            }));
        // Written while "outer" is still on its way to later subscribers: if the log kept its text
        // in one shared buffer, they would get this text in its place.
        PlatformLog::Write(LogType::Log, "a longer inner message that needs its own storage");
      });
  std::vector<std::string> afterNesting;
  // Subscribed after the nesting handler, so it sees the inner message first and "outer" only when
  // the nested Write has returned.
  auto recorder = PlatformLog::SubscribeMainThread(
      [&](std::string_view c, std::string_view, LogType) { afterNesting.emplace_back(c); });

  PlatformLog::Write(LogType::Log, "outer");
  PlatformLog::Write(LogType::Log, "next");
  PlatformLog::Unsubscribe(recorder);
  PlatformLog::Unsubscribe(nesting);
  for (engine::LogSubscription subscription : added) PlatformLog::Unsubscribe(subscription);

  const std::vector<std::string> expected = {"a longer inner message that needs its own storage",
                                             "outer", "next"};
  EXPECT_EQ(afterNesting, expected);
  // The fixture's handler comes first, so it has seen "outer" before the nesting handler ran.
  std::vector<std::string> fixtureSaw;
  for (const Delivery& delivery : deliveries_) fixtureSaw.push_back(delivery.condition);
  // The late handler is added during "outer" and misses it, but the inner message is already the
  // next one, so it gets that. For each message it comes after the fixture's handler, which puts
  // "late:next" last.
  const std::vector<std::string> fixtureExpected = {
      "outer", "a longer inner message that needs its own storage",
      "late:a longer inner message that needs its own storage", "next", "late:next"};
  EXPECT_EQ(fixtureSaw, fixtureExpected);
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
    // The exception has to be really thrown, because the trace must show the place of the throw.
    ThrowFormatFailure();
  } catch (const std::exception& e) {
    LogCapture capture;
    PlatformLog::WriteException(e);
    std::vector<LogCapture::Entry> entries = capture.entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].type, LogType::Exception);
    EXPECT_EQ(entries[0].condition, "FormatException: not a number");
    // ThrowFormatFailure has already been left when the catch block runs, so its name can come
    // only from a trace taken at the throw, not from one taken in WriteException.
    EXPECT_NE(entries[0].stackTrace.find("ThrowFormatFailure"), std::string::npos)
        << entries[0].stackTrace;
    EXPECT_EQ(engine::RenderException(e),
              "FormatException: not a number\n" + entries[0].stackTrace);
  }
  // This exception is never thrown, so only the start of the text is checked. Its type keeps the
  // std:: prefix, whereas engine::FormatException is shown above without its namespace.
  std::out_of_range foreign("index");
  EXPECT_TRUE(engine::RenderException(foreign).starts_with("std::out_of_range: index\n"));
}

}  // namespace
