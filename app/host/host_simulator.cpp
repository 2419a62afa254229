/*
 * Stands in for the host application by answering call strings and scheduling what the host would
 * do later. Answer records each call, returns a setting for a query and passes other names to
 * React. React queues follow-ups through After with a due time, and RunDueReactions runs them,
 * called by a loop's hook or by the owner of the frames. Because of that queue, a follow-up never
 * runs inside the module's own call.
 */
#include "app/host/host_simulator.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "engine/platform/host_messages.h"
#include "engine/time/time.h"
#include "util/StringUtils.h"

namespace {

constexpr std::string_view kCallPrefix = "unity://method/";

}  // namespace

std::string QueryValue(const std::string& query, const std::string& name) {
  std::size_t at = 0;
  // "<=" lets an empty last pair be looked at harmlessly; at the final pair `end` is the size, so
  // `at` passes it and the loop ends.
  while (at <= query.size()) {
    std::size_t end = query.find('&', at);
    if (end == std::string::npos) end = query.size();
    const std::string pair = query.substr(at, end - at);
    // The name must start the pair and be followed by "=", so "ID" does not match "TaskID=3". The
    // first match wins, and the value is returned as it stands, without percent-decoding.
    if (pair.rfind(name + "=", 0) == 0) return pair.substr(name.size() + 1);
    at = end + 1;
  }
  return "";
}

HostSimulator::HostSimulator(HostSettings settings) : settings_(std::move(settings)) {
  auto activity = std::make_shared<engine::HostObject>();
  // The method keeps a raw `this`, while bridge() shares host_ with others: nobody may call
  // through the bridge once the simulator is gone.
  activity->DefineMethod("receiveFromU3d",
                         [this](const std::string& call) { return Answer(call); });
  host_->SetStaticField(kActivityClass, "m_instance", activity);
}

HostSimulator::~HostSimulator() {
  // The hook captures `this` as well, so it must leave the loop first.
  if (loop_) loop_->RemoveHook(hook_);
}

void HostSimulator::Send(const std::string& funName) {
  engine::HostMessages::Post(nlohmann::json{{"funName", funName}}.dump());
}

void HostSimulator::AttachTo(engine::FrameLoop& loop) {
  // Leaves the previous loop, so that two loops never run the same reactions.
  if (loop_) loop_->RemoveHook(hook_);
  loop_ = &loop;
  hook_ = loop.AddHook(engine::FramePhase::HostMessages, [this] { RunDueReactions(); });
}

std::string HostSimulator::Answer(const std::string& call) {
  calls_.push_back(call);
  if (call.rfind(kCallPrefix, 0) != 0) return "";
  const std::string rest = call.substr(kCallPrefix.size());
  const std::size_t question = rest.find('?');
  const std::string name = rest.substr(0, question);
  const std::string query = question == std::string::npos ? "" : rest.substr(question + 1);
  if (name == "GetToken") return settings_.token;
  if (name == "GetHost") return settings_.host;
  if (name == "GetUUID") return settings_.userId;
  if (name == "GetIsTourist") return settings_.isTourist;
  if (name == "GetSource") return settings_.source;
  if (name == "GetVersion") return settings_.version;
  if (name == "GetCategoryId") return settings_.categoryId;
  if (name == "GetProxy") return settings_.proxy;
  React(name, query);
  return "";
}

void HostSimulator::React(const std::string& name, const std::string& query) {
  if (name == "OnBeginRead") {
    const std::string level = QueryValue(query, "TaskID");
    // The level is captured by value, as the call string is gone when the reaction runs. The
    // callback comes before the message, so the service has moved on when the module asks it
    // again.
    After(settings_.readingSeconds, [this, level] {
      if (onLevelRead) onLevelRead(settings_.userId, StringUtils::StringToInt(level));
      engine::HostMessages::Post(
          nlohmann::json{{"funName", "OnReadComplete"}, {"taskId", level}}.dump());
    });
  } else if (name == "OnBuy") {
    const std::string productId = QueryValue(query, "ProductId");
    // A delay of 0 still waits for the next RunDueReactions.
    After(0, [this, productId] {
      if (onCourseBought) onCourseBought(settings_.userId, productId);
      Send("OnBuyComplete");
    });
  } else if (name == "OnBackClient") {
    After(0, [this] { Send("ClearClient"); });
  }
}

void HostSimulator::After(double seconds, std::function<void()> run) {
  reactions_.push_back({engine::Time::unscaledTimeAsDouble() + seconds, std::move(run)});
}

void HostSimulator::RunDueReactions() {
  const double now = engine::Time::unscaledTimeAsDouble();
  // Due reactions are taken out before any runs, because a run may queue another through After,
  // which would invalidate the iterator. Such a new one waits for the next call. They run in the
  // order they were queued, not by due time.
  std::vector<Reaction> due;
  for (auto it = reactions_.begin(); it != reactions_.end();) {
    if (it->due <= now) {
      due.push_back(std::move(*it));
      it = reactions_.erase(it);
    } else {
      ++it;
    }
  }
  for (Reaction& reaction : due) reaction.run();
}
