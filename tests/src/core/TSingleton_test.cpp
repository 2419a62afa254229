/*
 * Checks that a TSingleton class is built once even under concurrent first use and is built anew
 * after a failed construction, and that Global gives fixed markers and one shared random source.
 * Both singleton classes count their constructor runs in statics, which last for the whole
 * process.
 */
#include "core/TSingleton.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "core/Global.h"

namespace {

class Counted : public TSingleton<Counted> {
 public:
  inline static std::atomic<int> constructed{0};

 private:
  // The constructor is private, so the base can build the object only through this friendship.
  friend class TSingleton<Counted>;
  Counted() { ++constructed; }
};

class FailsOnce : public TSingleton<FailsOnce> {
 public:
  inline static int attempts = 0;

 private:
  friend class TSingleton<FailsOnce>;
  FailsOnce() {
    if (++attempts == 1) throw std::runtime_error("not yet");
  }
};

TEST(TSingletonTest, EveryCallerGetsTheOneInstanceEvenFromManyThreadsAtOnce) {
  std::vector<Counted*> seen(8);
  std::vector<std::thread> threads;
  // Each thread writes only its own slot of a vector sized beforehand, so the writes need no lock;
  // i is captured by value because the loop changes it.
  for (int i = 0; i < 8; ++i) threads.emplace_back([&seen, i] { seen[i] = Counted::Singleton(); });
  for (std::thread& thread : threads) thread.join();

  for (Counted* instance : seen) EXPECT_EQ(instance, seen[0]);
  EXPECT_EQ(Counted::Singleton(), seen[0]);
  EXPECT_EQ(Counted::constructed.load(), 1);
}

TEST(TSingletonTest, AFailingConstructorLeavesItAbsentAndTheNextCallCreatesIt) {
  EXPECT_THROW(FailsOnce::Singleton(), std::runtime_error);
  EXPECT_FALSE(TSingleton<FailsOnce>::Exists());
  FailsOnce* instance = FailsOnce::Singleton();
  EXPECT_NE(instance, nullptr);
  EXPECT_EQ(FailsOnce::Singleton(), instance);
  EXPECT_EQ(FailsOnce::attempts, 2);
}

TEST(GlobalTest, InvalidMarkers) {
  EXPECT_EQ(Global::INVALID_UINT, ~std::uint32_t{0});
  EXPECT_EQ(Global::INVALID_ULONG, ~std::uint64_t{0});
  EXPECT_EQ(Global::INVALID_INT, -1);
  EXPECT_EQ(Global::INVALID_LONG, -1);
  EXPECT_EQ(Global::INVALID_FLOAT, -1.0f);
}

TEST(GlobalTest, SharedRandomStaysInItsRanges) {
  Random& random = Global::Srand();
  EXPECT_EQ(&random, &Global::Srand());
  for (int i = 0; i < 1000; ++i) {
    int value = random.Next(0, 3);
    EXPECT_GE(value, 0);
    EXPECT_LT(value, 3);
    double fraction = random.NextDouble();
    EXPECT_GE(fraction, 0.0);
    EXPECT_LT(fraction, 1.0);
    EXPECT_GE(random.Next(), 0);
  }
  // The upper bound is exclusive, yet equal bounds are accepted and give that bound; a minimum
  // above the maximum throws.
  EXPECT_EQ(random.Next(5, 5), 5);
  EXPECT_ANY_THROW(random.Next(4, 3));
}

}  // namespace
