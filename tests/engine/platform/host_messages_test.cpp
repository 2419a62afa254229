/*
 * Tests the HostMessages queue. Post and the C function readingmap_client_callback add messages,
 * also from other threads, and DeliverPending hands the waiting ones to the receiver on the thread
 * that calls it. Queue and receiver are static state shared by the tests, so the fixture resets
 * them before and after each one.
 */
#include "engine/platform/host_messages.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/log_capture.h"

namespace engine {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class HostMessagesTest : public testing::Test {
 protected:
  void SetUp() override {
    HostMessages::Reset();
    HostMessages::SetReceiver(
        [this](const std::string& message) { delivered_.push_back(message); });
  }
  // The receiver captures this fixture, so it has to be dropped before the fixture is destroyed.
  void TearDown() override { HostMessages::Reset(); }

  std::vector<std::string> delivered_;
};

TEST_F(HostMessagesTest, DeliversEachMessageOnceInArrivalOrder) {
  HostMessages::Post("one");
  HostMessages::Post("two");
  // Posting alone must not run the receiver.
  EXPECT_THAT(delivered_, IsEmpty());
  HostMessages::DeliverPending();
  EXPECT_THAT(delivered_, ElementsAre("one", "two"));
  HostMessages::DeliverPending();
  EXPECT_THAT(delivered_, ElementsAre("one", "two"));
}

TEST_F(HostMessagesTest, MessagePostedWhileDeliveringWaitsForTheNextDelivery) {
  HostMessages::SetReceiver([this](const std::string& message) {
    delivered_.push_back(message);
    // If DeliverPending ran until the queue was empty, this message would arrive in the same call,
    // and a receiver that posts on every message would keep it from ever returning.
    if (message == "first") HostMessages::Post("posted during delivery");
  });
  HostMessages::Post("first");
  HostMessages::DeliverPending();
  EXPECT_THAT(delivered_, ElementsAre("first"));
  HostMessages::DeliverPending();
  EXPECT_THAT(delivered_, ElementsAre("first", "posted during delivery"));
}

TEST_F(HostMessagesTest, ThrowingReceiverLosesNoOtherMessage) {
  LogCapture capture;
  HostMessages::SetReceiver([this](const std::string& message) {
    delivered_.push_back(message);
    if (message == "bad") throw std::runtime_error("cannot parse");
    // An int is not a std::exception, so this takes the other error path, which reports "unknown
    // failure" because there is no text to show.
    if (message == "worse") throw 1;
  });
  for (const char* message : {"bad", "good", "worse", "last"}) HostMessages::Post(message);
  HostMessages::DeliverPending();
  EXPECT_THAT(delivered_, ElementsAre("bad", "good", "worse", "last"));
  auto reports = capture.conditions(LogType::Exception);
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_THAT(reports[0], testing::HasSubstr("cannot parse"));
  EXPECT_THAT(reports[1], testing::HasSubstr("unknown failure"));
}

TEST_F(HostMessagesTest, MessagesWaitUntilAReceiverIsSet) {
  HostMessages::SetReceiver(nullptr);
  HostMessages::Post("early");
  // With no receiver set, this call must leave the message in the queue rather than drop it.
  HostMessages::DeliverPending();
  HostMessages::SetReceiver([this](const std::string& message) { delivered_.push_back(message); });
  HostMessages::DeliverPending();
  EXPECT_THAT(delivered_, ElementsAre("early"));
}

TEST_F(HostMessagesTest, MessagesFromOtherThreadsAllArriveOnTheDeliveringThread) {
  constexpr int kThreads = 4;
  constexpr int kPerThread = 250;
  const auto mainThread = std::this_thread::get_id();
  bool allOnMainThread = true;
  // The receiver is expected to run only inside DeliverPending, after the senders have been
  // joined, so its captures need no lock.
  HostMessages::SetReceiver([&](const std::string& message) {
    allOnMainThread = allOnMainThread && std::this_thread::get_id() == mainThread;
    delivered_.push_back(message);
  });
  std::vector<std::thread> senders;
  for (int t = 0; t < kThreads; ++t)
    senders.emplace_back([t] {
      // Each text is "sender:number", such as "2:17". The string is a temporary that dies when the
      // call returns, so the callback has to copy the text.
      for (int i = 0; i < kPerThread; ++i)
        readingmap_client_callback((std::to_string(t) + ":" + std::to_string(i)).c_str());
    });
  for (auto& sender : senders) sender.join();
  HostMessages::DeliverPending();

  ASSERT_EQ(delivered_.size(), static_cast<std::size_t>(kThreads * kPerThread));
  EXPECT_TRUE(allOnMainThread);
  // Each sender's messages keep their order.
  std::vector<int> next(kThreads, 0);
  // Messages of different senders may interleave in any way, so next counts for each sender
  // separately: after "2:0", "0:0", "2:1" it holds 2 for sender 2 and 1 for sender 0.
  for (const std::string& message : delivered_) {
    const int t = std::stoi(message.substr(0, message.find(':')));
    EXPECT_EQ(message, std::to_string(t) + ":" + std::to_string(next[t]++));
  }
}

TEST_F(HostMessagesTest, CEntryPointIgnoresANullMessageWithAnError) {
  LogCapture capture;
  readingmap_client_callback(nullptr);
  // A valid message after the null one shows that the queue still works.
  readingmap_client_callback(R"({"funName":"ForceInit"})");
  HostMessages::DeliverPending();
  EXPECT_THAT(delivered_, ElementsAre(R"({"funName":"ForceInit"})"));
  EXPECT_THAT(capture.conditions(LogType::Error),
              ElementsAre("readingmap_client_callback: null message ignored"));
}

}  // namespace
}  // namespace engine
