/*
 * Plays authored states by moving a playhead through them. Play enters a state and samples its
 * curves at once; after that, Update calls Advance, which moves the playhead and fires the events
 * it passed, and then SampleCurves writes the curve values through Apply. Event calls and
 * activation hooks can run code that plays another state, adds states or destroys the animator.
 * The methods that run them therefore hold a Ref to the animator and a copy of plays_, and stop as
 * soon as either shows a change. The current state is kept as an index because adding states can
 * move them in memory.
 */
#include "engine/widgets/animator.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/platform/log.h"
#include "engine/scene/clone_map.h"
#include "engine/scene/game_object.h"
#include "engine/time/time.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

// Reads the whole position and writes it back with one axis changed, so separate X and Y curves on
// one object do not overwrite each other.
void SetPositionAxis(Transform& transform, int axis, float value) {
  if (auto* rect = dynamic_cast<RectTransform*>(&transform)) {
    Vector2 anchored = rect->anchoredPosition();
    (axis == 0 ? anchored.x : anchored.y) = value;
    rect->SetAnchoredPosition(anchored);
    return;
  }
  Vector3 local = transform.localPosition();
  (axis == 0 ? local.x : local.y) = value;
  transform.SetLocalPosition(local);
}

void SetScale(Transform& transform, bool x, bool y, float value) {
  Vector3 scale = transform.localScale();
  if (x) scale.x = value;
  if (y) scale.y = value;
  transform.SetLocalScale(scale);
}

void SetAlpha(GameObject& target, float alpha) {
  if (auto* group = target.GetComponent<CanvasGroup>()) {
    group->SetAlpha(alpha);
  } else if (auto* graphic = target.GetComponent<Graphic>()) {
    Color color = graphic->color();
    color.a = alpha;
    graphic->SetColor(color);
  }
}

void Apply(GameObject& target, AnimatedProperty property, float value) {
  Transform& transform = target.transform();
  switch (property) {
    case AnimatedProperty::X:
      return SetPositionAxis(transform, 0, value);
    case AnimatedProperty::Y:
      return SetPositionAxis(transform, 1, value);
    case AnimatedProperty::Scale:
      return SetScale(transform, true, true, value);
    case AnimatedProperty::ScaleX:
      return SetScale(transform, true, false, value);
    case AnimatedProperty::ScaleY:
      return SetScale(transform, false, true, value);
    case AnimatedProperty::Rotation:
      // Replaces the whole local rotation, so a tilt about x or y is lost once a rotation curve
      // plays.
      return transform.SetLocalRotation(Quaternion::Euler(0, 0, value));
    case AnimatedProperty::Alpha:
      return SetAlpha(target, value);
    case AnimatedProperty::Active:
      // Can run the activation hooks of the target, which is why SampleCurves checks its state
      // again after each write.
      return target.SetActive(value >= 0.5f);
  }
}

}  // namespace

// The playback fields keep their initial values, so a copy with a default state enters it on its
// first enable. Curve targets and event calls still refer to the original's objects until
// RemapReferences runs.
Animator::Animator(const Animator& other)
    : Cloneable(other),
      states_(other.states_),
      defaultState_(other.defaultState_),
      unscaledTime_(other.unscaledTime_) {}

void Animator::AddState(AnimatorState state) {
  // FireEvents walks the list by index and relies on this order. Events at equal times fire in the
  // order they were given.
  std::stable_sort(
      state.events.begin(), state.events.end(),
      [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
  // Replacing in place keeps the indices, so current_ stays valid and a state replaced while
  // playing goes on from the same playhead.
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
  // Counted before sampling, so an Update or event loop further up the call stack sees the change,
  // and SampleCurves takes its own copy of the new count.
  ++plays_;
  SampleCurves();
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
  // Avoids dividing by 0: a state without length reads 0 until its first update and 1 afterwards.
  if (state->length <= 0) return passFresh_ ? 0.0f : 1.0f;
  // With a length of 4, two passes done and the playhead at 1, this gives 2 + 1/4 = 2.25.
  return static_cast<float>(passesDone_ + time_ / state->length);
}

void Animator::RemapReferences(const CloneMap& map) {
  for (AnimatorState& state : states_) {
    for (AnimationEvent& event : state.events) event.calls.Remap(map);
    for (AnimationCurve& curve : state.curves) curve.target = map.Remap(curve.target);
  }
}

void Animator::OnEnable() {
  // Enabling again after a pause finds current_ set and resumes at the old playhead instead of
  // restarting.
  if (current_ < 0 && !defaultState_.empty()) Play(defaultState_);
}

void Animator::Update() {
  if (current_ < 0 || HoldsItsEnd()) return;
  const Ref<Animator> self(this);
  const std::uint64_t play = plays_;
  Advance(unscaledTime_ ? Time::unscaledDeltaTime() : Time::deltaTime());
  // A state an event played has been sampled at its start already.
  if (self && plays_ == play) SampleCurves();
}

// Needs a current state. The passFresh_ test matters for length 0, where the playhead is at the
// end from the start: without it the first update would be skipped and the events at 0 would not
// fire.
bool Animator::HoldsItsEnd() const {
  const AnimatorState& state = states_[current_];
  const bool loops = state.loop && state.length > 0;
  return !loops && !passFresh_ && time_ >= state.length;
}

void Animator::SampleCurves() {
  const Ref<Animator> self(this);
  const std::uint64_t play = plays_;
  const auto time = static_cast<float>(time_);
  // By index and looked up afresh: an activation's hooks may add states.
  for (std::size_t i = 0; self && plays_ == play && i < states_[current_].curves.size(); ++i) {
    const AnimationCurve& curve = states_[current_].curves[i];
    GameObject* target = curve.target.get();
    if (!target) continue;
    // Interpolating between keys 0 and 1 would switch the object on partway between them, so
    // activity changes only at keys.
    const bool stepped = curve.property == AnimatedProperty::Active;
    Apply(*target, curve.property,
          stepped ? SampleStepped(curve.keys, time) : SampleKeyframes(curve.keys, time));
  }
}

// With a looping length of 2, the playhead at 1.5 and 3 seconds to play, the first turn fires
// (1.5, 2] and leaves 2.5, the second fires [0, 2] and leaves 0.5, and the third fires [0, 0.5]
// and stops there. Length and loop flag are read again each turn, since an event may have replaced
// the state.
void Animator::Advance(double seconds) {
  // Each turn plays up to the end of one pass; only a looping state takes another turn.
  while (current_ >= 0) {
    const double length = states_[current_].length;
    const bool loops = states_[current_].loop && length > 0;
    if (HoldsItsEnd()) return;
    const double from = time_;
    const bool fromStart = passFresh_;
    // Cleared even when no time has passed, so events at 0 fire once and not again in the next
    // update. The copy in fromStart still tells FireEvents to include them.
    passFresh_ = false;
    const double reached = time_ + seconds;
    if (!loops || reached < length) {
      time_ = std::min(reached, length);
      FireEvents(from, time_, fromStart);
      return;
    }
    // The next pass is set up before the events of the old one fire. Set up afterwards, it would
    // overwrite the playhead of a state that an event had just played, or write to a destroyed
    // animator.
    seconds = reached - length;
    time_ = 0;
    ++passesDone_;
    passFresh_ = true;
    if (!FireEvents(from, length, fromStart)) return;
  }
}

// Leaving out the start keeps an event from firing twice: one at 2 fires for (1, 2] and not for
// (2, 3].
bool Animator::FireEvents(double from, double to, bool fromStart) {
  const Ref<Animator> self(this);
  const std::uint64_t play = plays_;
  const int state = current_;
  for (std::size_t i = 0; i < states_[state].events.size(); ++i) {
    // This reference may dangle after Invoke, so each turn indexes afresh and only the copied
    // calls are used from there on.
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
