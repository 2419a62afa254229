/*
 * Checks that jobs run off the main thread and that their results are delivered on it, in posting
 * order, while frames are stepped. The worker is a single shared instance, so tests wait until it
 * is no longer busy before they look at results. Hold blocks it with a first job, which keeps
 * later ones queued until `release` is set.
 */
#include "engine/resources/decode_worker.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/engine_fixture.h"
#include "support/log_capture.h"

namespace {

using engine::DecodeWorker;
using testing::ElementsAre;

class DecodeWorkerTest : public EngineTest {
 protected:
  // Steps frames until every posted job was delivered; false after five real seconds.
  bool FramesUntilDelivered() {
    // Measured in real time, so a job that never arrives fails the test instead of hanging it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (worker.busy()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      worker.Wait(std::chrono::milliseconds(10));
      // Waiting alone delivers nothing; results are handed over inside a frame. The frame advances
      // game time by zero.
      StepFrames(1, 0);
    }
    return true;
  }

  // A job that holds the worker until the test lets it go.
  void Hold() {
    // Usable once per test, since a promise gives out its future only once. The comma expression
    // waits, then returns 0 as the job's result.
    worker.Post<int>([held = release.get_future().share()] { return held.wait(), 0; }, [](int) {});
  }

  DecodeWorker& worker = DecodeWorker::Instance();
  std::promise<void> release;
};

TEST_F(DecodeWorkerTest, ResultsArriveOnTheMainThreadInPostingOrderDuringAFrame) {
  Hold();
  std::vector<std::string> delivered;
  std::vector<std::thread::id> workedOn;
  const auto main = std::this_thread::get_id();
  for (int job = 1; job <= 3; ++job) {
    worker.Post<int>(
        [job, &workedOn] {
          workedOn.push_back(std::this_thread::get_id());
          return job * 10;
        },
        [&delivered, main](int result) {
          delivered.push_back(std::to_string(result) +
                              (std::this_thread::get_id() == main ? " on main" : " elsewhere"));
        });
  }
  // Frames pass while the first job is held, so a result that overtook it would show up here.
  StepFrames(3, 0.016);
  EXPECT_TRUE(worker.busy());
  EXPECT_THAT(delivered, testing::IsEmpty()) << "held behind the first job";

  release.set_value();
  ASSERT_TRUE(FramesUntilDelivered());
  EXPECT_THAT(delivered, ElementsAre("10 on main", "20 on main", "30 on main"));
  // Read only after all deliveries, when no job can still be appending to workedOn.
  for (const std::thread::id& id : workedOn) EXPECT_NE(id, main);
}

TEST_F(DecodeWorkerTest, AFailingJobIsLoggedWithoutItsDeliveryAndTheNextStillArrives) {
  LogCapture log;
  std::vector<int> delivered;
  // The throw skips this job's delivery, so 1 entry arrives, and the exception text ends up in the
  // log.
  worker.Post<int>([]() -> int { throw std::runtime_error("bad bytes"); },
                   [&delivered](int result) { delivered.push_back(result); });
  worker.Post<int>([] { return 2; }, [&delivered](int result) { delivered.push_back(result); });
  ASSERT_TRUE(FramesUntilDelivered());
  EXPECT_THAT(delivered, ElementsAre(2));
  EXPECT_THAT(log.conditions(engine::LogType::Error), ElementsAre("decoding failed: bad bytes"));
}

}  // namespace
