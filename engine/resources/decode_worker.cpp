/*
 * Runs decoding jobs one at a time on a background thread and hands their results back from a
 * frame hook. PostErased files the delivery under an id and queues the work, Run records each
 * job's outcome, and Deliver matches finished ids to their deliveries. The mutex guards the two
 * queues and the flags; deliveries_ and nextId_ are used without it, so posting, delivering and
 * busy belong on one thread.
 */
#include "engine/resources/decode_worker.h"

#include <exception>

#include "engine/platform/log.h"
#include "engine/resources/picture_decoder.h"
#include "engine/time/frame_hooks.h"

namespace engine {

DecodeWorker& DecodeWorker::Instance() {
  static DecodeWorker worker;
  return worker;
}

DecodeWorker::DecodeWorker() {
  // The picture loaders set themselves up on first use, which is not safe from two threads.
  PreparePictureDecoding();
  hook_ = FrameHooks::Add(FramePhase::Network, [this] { Deliver(); });
  thread_ = std::thread([this] {
    Run();
    EndPictureDecodingOnThisThread();
  });
}

DecodeWorker::~DecodeWorker() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    // Queued jobs are dropped, but join still waits for one already running.
    jobs_.clear();
  }
  changed_.notify_all();
  thread_.join();
  FrameHooks::Remove(hook_);
}

void DecodeWorker::PostErased(std::function<void()> work, std::function<void()> deliver) {
  const std::uint64_t id = nextId_++;
  // Stored before the job is queued, so Deliver finds an entry for each finished id.
  deliveries_.emplace(id, std::move(deliver));
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back({id, std::move(work)});
  }
  changed_.notify_all();
}

void DecodeWorker::Deliver() {
  // Every finished job has its delivery waiting, so with none waiting there is nothing to take,
  // and most frames make no batch (a deque allocates as it is made).
  if (deliveries_.empty()) return;
  std::deque<Finished> due;
  {
    std::lock_guard lock(mutex_);
    due.swap(finished_);
  }
  for (Finished& job : due) {
    auto found = deliveries_.find(job.id);
    std::function<void()> deliver = std::move(found->second);
    // Erased before the call, so a delivery can post further work without disturbing this entry.
    deliveries_.erase(found);
    if (job.failure) {
      PlatformLog::Write(LogType::Error, "decoding failed: " + *job.failure);
      continue;
    }
    try {
      deliver();
    } catch (const std::exception& e) {
      PlatformLog::WriteException(e);
    }
  }
}

bool DecodeWorker::busy() const {
  if (!deliveries_.empty()) return true;
  std::lock_guard lock(mutex_);
  return running_ || !jobs_.empty() || !finished_.empty();
}

void DecodeWorker::Wait(std::chrono::milliseconds atMost) const {
  std::unique_lock lock(mutex_);
  changed_.wait_for(lock, atMost, [this] { return !finished_.empty(); });
}

void DecodeWorker::Run() {
  std::unique_lock lock(mutex_);
  while (true) {
    changed_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    if (stopping_) return;
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    running_ = true;
    lock.unlock();
    Finished finished{job.id, std::nullopt};
    try {
      job.work();
    } catch (const std::exception& e) {
      finished.failure = e.what();
    } catch (...) {
      finished.failure = "an unknown failure";
    }
    // Releases what the work captured on this thread, before the job is reported as finished and
    // its delivery can run.
    job.work = nullptr;
    lock.lock();
    running_ = false;
    finished_.push_back(std::move(finished));
    changed_.notify_all();
  }
}

}  // namespace engine
