#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/host_bridge.h"
#include "engine/platform/in_process_host.h"
#include "engine/time/frame_loop.h"

// What the simulated host answers to the module's queries, and how long a reading takes.
struct HostSettings {
  std::string token = "sample-token";
  // The reading service's address.
  std::string host;
  std::string userId = "10001";
  std::string isTourist = "0";
  std::string source = "desktop";
  std::string version = "1.0.0";
  std::string categoryId = "2";
  // Empty: no proxy.
  std::string proxy;
  // Seconds of unscaled time from "OnBeginRead" until the host reports the reading done.
  double readingSeconds = 2;
};

// Plays the host application on a PC: its activity answers the module's queries from the
// settings and records every call string; it reacts to the notifications as the real host would:
// "OnBeginRead" -> the reading happens -> "OnReadComplete" with the level; "OnBuy" ->
// "OnBuyComplete"; "OnBackClient" -> "ClearClient". Its messages go through the engine's host
// message queue, so the module gets them in the frame after they were sent. Main thread only.
class HostSimulator {
 public:
  static constexpr const char* kActivityClass = "cn.tavrone.reader.MainActivity";

  explicit HostSimulator(HostSettings settings);
  ~HostSimulator();
  HostSimulator(const HostSimulator&) = delete;
  HostSimulator& operator=(const HostSimulator&) = delete;

  // The bridge the module calls through.
  std::shared_ptr<engine::HostBridge> bridge() const { return host_; }
  const HostSettings& settings() const { return settings_; }
  // Every call string the module sent, in order.
  const std::vector<std::string>& calls() const { return calls_; }

  // Told when a reading or a purchase is done, before the module hears of it (the reading
  // service's state moves on there).
  std::function<void(const std::string& userId, int level)> onLevelRead;
  std::function<void(const std::string& userId, const std::string& productId)> onCourseBought;

  // Sends {"funName": name} to the module.
  void Send(const std::string& funName);
  // Runs its due reactions in each frame of the loop, which must outlive the attachment.
  void AttachTo(engine::FrameLoop& loop);
  // Runs the reactions whose time has come, for a host that runs the frames itself.
  void RunDueReactions();

 private:
  struct Reaction {
    double due = 0;
    std::function<void()> run;
  };

  std::string Answer(const std::string& call);
  void React(const std::string& name, const std::string& query);
  void After(double seconds, std::function<void()> run);

  HostSettings settings_;
  std::shared_ptr<engine::InProcessHost> host_ = std::make_shared<engine::InProcessHost>();
  std::vector<std::string> calls_;
  std::vector<Reaction> reactions_;
  engine::FrameLoop* loop_ = nullptr;
  engine::HookId hook_;
};

// The value of `name` in a call string's query ("a=1&b=2"); empty when it is not there.
std::string QueryValue(const std::string& query, const std::string& name);
