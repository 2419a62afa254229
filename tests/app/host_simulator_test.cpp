/*
 * Checks the simulated host from both sides: calls made through Platform reach it over the host
 * bridge, and its messages to the module come back through the HostMessages receiver. The fixture
 * keeps module messages and service notices in two separate vectors, and the tests step the loop
 * to let the delayed answers arrive. The query parser is tested on its own, without the fixture.
 */
#include "app/host/host_simulator.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Platform.h"
#include "engine/platform/host_bridge.h"
#include "engine/platform/host_messages.h"
#include "support/engine_fixture.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// The simulator as the module's host, attached to the loop; what it sends the module lands in
// `received`, and what it tells the reading service in `service`.
class HostSimulatorTest : public EngineTest {
 protected:
  HostSimulatorTest() {
    HostSettings settings;
    settings.host = "http://127.0.0.1:8123";
    // Kept short so that a reading's end can be stepped to: at 0.1 s a frame, 19 frames make 1.9 s
    // and 21 make 2.1 s, one on each side of the limit.
    settings.readingSeconds = 2;
    simulator = std::make_unique<HostSimulator>(settings);
    simulator->onLevelRead = [this](const std::string& user, int level) {
      service.push_back("read " + user + " " + std::to_string(level));
    };
    simulator->onCourseBought = [this](const std::string& user, const std::string& product) {
      service.push_back("bought " + user + " " + product);
    };
    simulator->AttachTo(loop);
    engine::SetHostBridge(simulator->bridge());
    engine::HostMessages::SetReceiver(
        [this](const std::string& message) { received.push_back(message); });
  }

  void TearDown() override {
    // The receiver captures this and writes to received, so it is removed before the fixture goes
    // away. The simulator is destroyed last, after the base teardown.
    engine::HostMessages::SetReceiver(nullptr);
    EngineTest::TearDown();
    simulator.reset();
  }

  std::unique_ptr<HostSimulator> simulator;
  std::vector<std::string> received;
  std::vector<std::string> service;
};

TEST_F(HostSimulatorTest, AnswersTheQueriesFromItsSettingsAndRecordsEveryCall) {
  EXPECT_EQ(Platform::GetToken(), "sample-token");
  EXPECT_EQ(Platform::GetHost(), "http://127.0.0.1:8123");
  EXPECT_EQ(Platform::GetUUID(), "10001");
  EXPECT_EQ(Platform::GetCategoryId(), 2);
  EXPECT_EQ(Platform::GetProxy(), "");
  Platform::OnUnityInitComplete();
  // ElementsAre compares the whole record in order, so an extra, repeated or swapped call fails
  // here too.
  EXPECT_THAT(simulator->calls(),
              ElementsAre("unity://method/GetToken", "unity://method/GetHost",
                          "unity://method/GetUUID", "unity://method/GetCategoryId",
                          "unity://method/GetProxy", "unity://method/OnUnityInitComplete"));
}

TEST_F(HostSimulatorTest, AReadingEndsAfterItsTimeWithTheServiceToldFirst) {
  Platform::OnBeginRead(2, 7);
  StepFrames(19, 0.1);
  EXPECT_THAT(received, IsEmpty());
  EXPECT_THAT(service, IsEmpty());
  StepFrames(2, 0.1);
  EXPECT_THAT(service, ElementsAre("read 10001 7"));
  EXPECT_THAT(received, ElementsAre(R"({"funName":"OnReadComplete","taskId":"7"})"));
}

TEST_F(HostSimulatorTest, APurchaseAndGoingBackAreAnsweredInTheNextFrames) {
  Platform::OnBuy(2, "course-famous-2", "30");
  Platform::OnBackClient();
  // Only 0.04 s pass, far below the two seconds of a reading, so neither answer may wait for that
  // timer.
  StepFrames(2, 0.02);
  EXPECT_THAT(service, ElementsAre("bought 10001 course-famous-2"));
  EXPECT_THAT(received,
              ElementsAre(R"({"funName":"OnBuyComplete"})", R"({"funName":"ClearClient"})"));
}

TEST_F(HostSimulatorTest, SendPostsAHostMessage) {
  simulator->Send("ForceInit");
  StepFrames(1, 0.02);
  EXPECT_THAT(received, ElementsAre(R"({"funName":"ForceInit"})"));
}

TEST(QueryValueTest, FindsAValueByItsWholeName) {
  EXPECT_EQ(QueryValue("CategoryId=2&TaskID=7", "TaskID"), "7");
  EXPECT_EQ(QueryValue("CategoryId=2&TaskID=7", "CategoryId"), "2");
  // A plain search for the name would stop inside XTaskID and return 1.
  EXPECT_EQ(QueryValue("XTaskID=1&TaskID=", "TaskID"), "");
  EXPECT_EQ(QueryValue("", "TaskID"), "");
  // With a repeated name the first value wins.
  EXPECT_EQ(QueryValue("TaskID=3&TaskID=4", "TaskID"), "3");
}

}  // namespace
