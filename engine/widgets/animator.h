#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/scene/behaviour.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/ui/persistent_event.h"
#include "engine/widgets/keyframes.h"

namespace engine {

class CloneMap;
class GameObject;

// Authored calls made when a state's playhead reaches `time` (seconds into the state). A call
// whose target has died is skipped.
struct AnimationEvent {
  float time = 0;
  PersistentCalls calls;
};

// What a curve moves on its target. X and Y are the anchored position of a RectTransform, else
// the local position; Scale sets both axes of the local scale; Rotation is degrees about z,
// counter-clockwise; Alpha is the target's CanvasGroup if it has one, else its Graphic's colour
// alpha; Active is stepped, active from 0.5 up.
enum class AnimatedProperty { X, Y, Scale, ScaleX, ScaleY, Rotation, Alpha, Active };

// Keys of one property of one object: the animator's own or one below it.
struct AnimationCurve {
  Ref<GameObject> target;  // a dead target is skipped
  AnimatedProperty property = AnimatedProperty::X;
  std::vector<Keyframe> keys;  // in time order
};

// A named stretch of time: the curves it moves and the events it fires.
struct AnimatorState {
  std::string name;
  float length = 0;   // seconds; a state of length 0 ends in its first update
  bool loop = false;  // only a state with a positive length loops; its curves wrap with it
  std::vector<AnimationEvent> events;
  std::vector<AnimationCurve> curves;
};

// Plays one authored state at a time on scaled time (or unscaled), in its updates: it stands
// still while disabled or inactive, and on scaled time while the time scale is 0. Its curves are
// sampled when a state is entered (at 0) and after each update that moves the playhead, events
// first; a one-shot state that reached its end writes nothing more. Each event fires once per pass
// of its state, in the update that reaches its time (an event at 0 in the first update of a pass),
// in time order; a looping state starts a new pass at each wrap, so its events fire again. An event
// that plays a state or destroys the animator ends the firing of the pass it came from. Main thread
// only.
class Animator : public Cloneable<Animator, Behaviour> {
 public:
  Animator() = default;
  // Copies the authored states, the default state and the time mode; the copy has not entered
  // any state. Curve targets inside the copied hierarchy are remapped to their copies.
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

  // Follows unscaled time instead of scaled time.
  bool unscaledTime() const { return unscaledTime_; }
  void SetUnscaledTime(bool unscaled) { unscaledTime_ = unscaled; }

  // Enters the state from its start and samples its curves at 0, also when it is already
  // playing, whether or not the animator is enabled. An unknown name is logged as a warning and
  // changes nothing (false).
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
  // A one-shot state past its end: time stands still and nothing is written.
  bool HoldsItsEnd() const;
  void Advance(double seconds);
  // Writes the current state's curves at the playhead. Stops when a write (an activation's
  // hooks) destroyed the animator or played a state.
  void SampleCurves();
  // Fires the current state's events in (from, to], or [from, to] when fromStart. False when
  // an event destroyed the animator or played a state, which ends the advance.
  bool FireEvents(double from, double to, bool fromStart);

  std::vector<AnimatorState> states_;
  std::string defaultState_;
  bool unscaledTime_ = false;

  int current_ = -1;         // index into states_; -1 before any state was entered
  double time_ = 0;          // seconds into the current pass
  int passesDone_ = 0;       // completed passes of a looping state
  bool passFresh_ = true;    // nothing of the current pass was played, so its events at 0 are due
  std::uint64_t plays_ = 0;  // counts Play calls, so an advance sees a Play made by an event
};

}  // namespace engine
