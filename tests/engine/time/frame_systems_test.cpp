/*
 * Checks functions registered for the whole process that a frame loop runs at the start of their
 * phase. The test registers one such system, adds hooks to the loop and compares the order in
 * which both write to the fixture's list.
 */
#include "engine/time/frame_systems.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "support/engine_fixture.h"

namespace {

using engine::FramePhase;
using engine::FrameSystems;
using testing::ElementsAre;

// Systems stay registered for the process, so these only record while a test looks.
std::vector<std::string>* order = nullptr;

// A plain function has one fixed address, which lets a repeated registration be recognised.
void RecordNetworkSystem() {
  if (order) order->push_back("system");
}

class FrameSystemsTest : public EngineTest {
 protected:
  FrameSystemsTest() { order = &recorded; }
  // The system stays registered after the list is destroyed, so the pointer has to be cleared.
  ~FrameSystemsTest() override { order = nullptr; }

  std::vector<std::string> recorded;
};

TEST_F(FrameSystemsTest, RunOncePerFrameBeforeTheirPhasesHooks) {
  FrameSystems::Register(FramePhase::Network, &RecordNetworkSystem);
  // The second registration of the same function has no effect: the system still runs once per
  // frame.
  FrameSystems::Register(FramePhase::Network, &RecordNetworkSystem);
  loop.AddHook(FramePhase::HostMessages, [this] { recorded.push_back("host messages hook"); });
  loop.AddHook(FramePhase::Network, [this] { recorded.push_back("network hook"); });

  StepFrames(2, 0.1);

  EXPECT_THAT(recorded, ElementsAre("host messages hook", "system", "network hook",
                                    "host messages hook", "system", "network hook"));
}

}  // namespace
