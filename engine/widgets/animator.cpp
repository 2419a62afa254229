#include "engine/widgets/animator.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/platform/log.h"
#include "engine/scene/clone_map.h"
#include "engine/scene/game_object.h"
#include "engine/time/time.h"

namespace engine {

Animator::Animator(const Animator& other)
    : Cloneable(other), states_(other.states_), defaultState_(other.defaultState_) {}

void Animator::AddState(AnimatorState state) {
  std::stable_sort(
      state.events.begin(), state.events.end(),
      [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
  if (AnimatorState* existing = FindState(state.name)) {
    *existing = std::move(state);
  } else {
    states_.push_back(std::move(state));
  }
}

const AnimatorState* Animator::FindState(std::string_view name) const {
  auto found = std::find_if(states_.begin(), states_.end(),
                            [name](const AnimatorState& state) { return state.name == name; });
  return found == states_.end() ? nullptr : &*found;
}

AnimatorState* Animator::FindState(std::string_view name) {
  return const_cast<AnimatorState*>(std::as_const(*this).FindState(name));
}

bool Animator::Play(std::string_view stateName) {
  const AnimatorState* state = FindState(stateName);
  if (!state) {
    PlatformLog::Write(LogType::Warning, "Animator on '" + gameObject().name() + "': no state '" +
                                             std::string(stateName) + "'");
    return false;
  }
  current_ = static_cast<int>(state - states_.data());
  time_ = 0;
  passesDone_ = 0;
  passFresh_ = true;
  ++plays_;
  return true;
}

const AnimatorState* Animator::currentState() const {
  return current_ < 0 ? nullptr : &states_[current_];
}

bool Animator::IsPlaying(std::string_view stateName) const {
  const AnimatorState* state = currentState();
  return state && state->name == stateName;
}

float Animator::normalizedTime() const {
  const AnimatorState* state = currentState();
  if (!state) return 0;
  if (state->length <= 0) return passFresh_ ? 0.0f : 1.0f;
  return static_cast<float>(passesDone_ + time_ / state->length);
}

void Animator::RemapReferences(const CloneMap& map) {
  for (AnimatorState& state : states_) {
    for (AnimationEvent& event : state.events) event.calls.Remap(map);
  }
}

void Animator::OnEnable() {
  if (current_ < 0 && !defaultState_.empty()) Play(defaultState_);
}

void Animator::Update() {
  Advance(Time::deltaTime());
}

void Animator::Advance(double seconds) {
  // Each turn plays up to the end of one pass; only a looping state takes another turn.
  while (current_ >= 0) {
    const double length = states_[current_].length;
    const bool loops = states_[current_].loop && length > 0;
    if (!loops && !passFresh_ && time_ >= length) return;  // a finished state holds its end
    const double from = time_;
    const bool fromStart = passFresh_;
    passFresh_ = false;
    const double reached = time_ + seconds;
    if (!loops || reached < length) {
      time_ = std::min(reached, length);
      FireEvents(from, time_, fromStart);
      return;
    }
    seconds = reached - length;
    time_ = 0;
    ++passesDone_;
    passFresh_ = true;
    if (!FireEvents(from, length, fromStart)) return;
  }
}

bool Animator::FireEvents(double from, double to, bool fromStart) {
  const Ref<Animator> self(this);
  const std::uint64_t play = plays_;
  const int state = current_;
  for (std::size_t i = 0; i < states_[state].events.size(); ++i) {
    const AnimationEvent& event = states_[state].events[i];
    const bool reached = event.time > from || (fromStart && event.time >= from);
    if (!reached || event.time > to) continue;
    // A copy, since a call may add states and so move the one being played.
    const PersistentCalls calls = event.calls;
    calls.Invoke();
    if (!self || plays_ != play) return false;
  }
  return true;
}

}  // namespace engine
