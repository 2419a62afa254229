/*
 * Checks that MulticastEvent calls its subscribers in the order they were added, and that changes
 * made during a call take effect with the next Invoke.
 */
#include "core/MulticastEvent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(MulticastEventTest, CallsInSubscriptionOrderAndForgetsRemovedSubscribers) {
  MulticastEvent<int> event;
  std::vector<std::string> calls;
  auto first = event.Add([&](int v) { calls.push_back("a" + std::to_string(v)); });
  event.Add([&](int v) { calls.push_back("b" + std::to_string(v)); });
  event.Invoke(1);
  event.Remove(first);
  event.Invoke(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "b2"}));
}

TEST(MulticastEventTest, ASubscriberMayChangeTheListWhileBeingCalled) {
  MulticastEvent<> event;
  int late = 0;
  // Declared ahead of Add so the lambda can refer to it; the value is only known once Add has
  // returned.
  MulticastEvent<>::Subscription self = 0;
  self = event.Add([&] {
    event.Remove(self);
    event.Add([&] { ++late; });
  });
  event.Invoke();  // runs on the list it started with
  EXPECT_EQ(late, 0);
  event.Invoke();
  EXPECT_EQ(late, 1);
  event.RemoveAll();
  EXPECT_EQ(event.size(), 0u);
}

}  // namespace
