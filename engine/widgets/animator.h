#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/scene/behaviour.h"
#include "engine/scene/component.h"
#include "engine/ui/persistent_event.h"

namespace engine {

class CloneMap;

// Authored calls made when a state's playhead reaches `time` (seconds into the state). A call
// whose target has died is skipped.
struct AnimationEvent {
  float time = 0;
  PersistentCalls calls;
};

// A named stretch of time with its events. What the state shows is up to whoever reads the
// animator; the animator itself only keeps time.
struct AnimatorState {
  std::string name;
  float length = 0;   // seconds; a state of length 0 ends in its first update
  bool loop = false;  // only a state with a positive length loops
  std::vector<AnimationEvent> events;
};

// Plays one authored state at a time on scaled time, in its updates: it stands still while
// disabled or inactive, and while the time scale is 0. Each event fires once per pass of its
// state, in the update that reaches its time (an event at 0 in the first update of a pass), in
// time order; a looping state starts a new pass at each wrap, so its events fire again. An
// event that plays a state or destroys the animator ends the firing of the pass it came from.
// Main thread only.
class Animator : public Cloneable<Animator, Behaviour> {
 public:
  Animator() = default;
  // Copies the authored states and the default state; the copy has not entered any state.
  Animator(const Animator& other);

  // Sorts the events by time (stably). A state of the same name takes the earlier one's place.
  void AddState(AnimatorState state);
  const std::vector<AnimatorState>& states() const { return states_; }
  // nullptr when there is no such state. The mutable pointer lives until the next AddState.
  const AnimatorState* FindState(std::string_view name) const;
  AnimatorState* FindState(std::string_view name);

  // Entered on the first enable that finds no state playing; "" for none.
  const std::string& defaultState() const { return defaultState_; }
  void SetDefaultState(std::string name) { defaultState_ = std::move(name); }

  // Enters the state from its start, also when it is already playing, whether or not the
  // animator is enabled. An unknown name is logged as a warning and changes nothing (false).
  bool Play(std::string_view stateName);

  // nullptr before any state was entered.
  const AnimatorState* currentState() const;
  bool IsPlaying(std::string_view stateName) const;
  // Passes completed plus the fraction of the current pass: a non-looping state stops at 1, a
  // looping one goes on counting (1.5 is halfway through its second pass). 0 with no state.
  float normalizedTime() const;

  void RemapReferences(const CloneMap& map) override;

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  void Advance(double seconds);
  // Fires the current state's events in (from, to], or [from, to] when fromStart. False when
  // an event destroyed the animator or played a state, which ends the advance.
  bool FireEvents(double from, double to, bool fromStart);

  std::vector<AnimatorState> states_;
  std::string defaultState_;

  int current_ = -1;         // index into states_; -1 before any state was entered
  double time_ = 0;          // seconds into the current pass
  int passesDone_ = 0;       // completed passes of a looping state
  bool passFresh_ = true;    // nothing of the current pass was played, so its events at 0 are due
  std::uint64_t plays_ = 0;  // counts Play calls, so an advance sees a Play made by an event
};

}  // namespace engine
