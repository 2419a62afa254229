#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "engine/time/frame_loop.h"

namespace engine {

// Decodes downloaded pictures and clips on a thread of its own, so a large one never holds up a
// frame. Jobs run one at a time in the order they were posted, and their results are delivered
// on the main thread in the same order, in the Network phase of a later frame. The work sees
// only what it was given (bytes, sizes) and never touches the scene; the delivery stays on the
// main thread from posting to running, so it may hold weak handles, checked when it runs.
// Posting and delivering are main-thread only.
class DecodeWorker {
 public:
  // Created on first use, with its frame hook; stopped at exit.
  static DecodeWorker& Instance();

  // `work` runs on the worker; a failure it throws is logged and `deliver` never runs.
  template <class Result>
  void Post(std::function<Result()> work, std::function<void(Result)> deliver) {
    auto result = std::make_shared<std::optional<Result>>();
    PostErased([work = std::move(work), result] { result->emplace(work()); },
               [deliver = std::move(deliver), result] { deliver(std::move(**result)); });
  }

  // Runs the deliveries of the jobs that have finished; the frame hook calls it.
  void Deliver();
  // Whether a job is queued, running or awaiting its delivery.
  bool busy() const;
  // Blocks until a delivery is due or `atMost` passed; returns at once when one is due.
  void Wait(std::chrono::milliseconds atMost) const;

  // Stops the thread: a running job finishes, queued jobs and undelivered results are dropped.
  ~DecodeWorker();
  DecodeWorker(const DecodeWorker&) = delete;
  DecodeWorker& operator=(const DecodeWorker&) = delete;

 private:
  struct Job {
    std::uint64_t id;
    std::function<void()> work;
  };
  struct Finished {
    std::uint64_t id;
    std::optional<std::string> failure;
  };

  DecodeWorker();
  void PostErased(std::function<void()> work, std::function<void()> deliver);
  void Run();

  // Shared with the worker, under the mutex.
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::deque<Job> jobs_;
  std::deque<Finished> finished_;
  bool running_ = false;
  bool stopping_ = false;
  // Main thread only: the deliveries of the jobs posted and not yet delivered, by job id.
  std::map<std::uint64_t, std::function<void()>> deliveries_;
  std::uint64_t nextId_ = 1;
  HookId hook_;
  std::thread thread_;  // last: starts once everything above exists
};

}  // namespace engine
