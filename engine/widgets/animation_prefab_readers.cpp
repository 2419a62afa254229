/*
 * Builds Animator and SkeletonView components from the authored fields of a template. Values and
 * names are checked as they are read, but the objects that curves and event calls refer to are
 * held as pending records and looked up in AfterTree callbacks, once the tree exists. A callback
 * finds its state again by name and pairs records with it by index, so the nth target belongs to
 * the nth curve and the nth call to the nth event. That pairing has to survive everything between
 * the read and the callback, including the sort of the events.
 */
#include "engine/widgets/animation_prefab_readers.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/exceptions.h"
#include "engine/resources/authored_fields.h"
#include "engine/resources/component_registry.h"
#include "engine/resources/material.h"
#include "engine/ui/action_registry.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_field_readers.h"
#include "engine/widgets/animator.h"
#include "engine/widgets/keyframe_fields.h"
#include "engine/widgets/skeleton_view.h"

namespace engine {
namespace {

// An event's call, bound once the tree exists.
struct PendingCall {
  std::optional<std::string> target;  // absent: the animator's own object
  std::string component;
  std::string action;
  ActionArgument argument;
  std::string pointer;
};

struct PendingEvent {
  AnimationEvent event;
  PendingCall call;
};

// A new animated property needs a row here, with the count raised to match, and a case in Apply in
// animator.cpp.
constexpr std::array<std::pair<const char*, AnimatedProperty>, 8> kProperties{{
    {"x", AnimatedProperty::X},
    {"y", AnimatedProperty::Y},
    {"scale", AnimatedProperty::Scale},
    {"scaleX", AnimatedProperty::ScaleX},
    {"scaleY", AnimatedProperty::ScaleY},
    {"rotation", AnimatedProperty::Rotation},
    {"alpha", AnimatedProperty::Alpha},
    {"active", AnimatedProperty::Active},
}};

// A curve's target, bound once the tree exists.
struct PendingTarget {
  std::string path;  // "" is the animator's own object
  std::string pointer;
};

// Appends exactly one entry to targets for the one curve it returns, even when the path is empty,
// because BindCurves matches the two lists by index. Length has to be the state's final length,
// since the key times are read against it.
AnimationCurve ReadCurve(AuthoredFields& fields, float length,
                         std::vector<PendingTarget>& targets) {
  AnimationCurve curve;
  targets.push_back({fields.String("path", ""), fields.PointerOf("path")});
  // X is only the fallback handed to EnumField. Without this check a curve that leaves out its
  // property would pass for one that moves x.
  if (!fields.Raw("property")) fields.Fail("property", "a curve needs a property");
  curve.property = EnumField(fields, "property", AnimatedProperty::X, kProperties);
  for (AuthoredFields* keyFields : fields.NestedList("keys")) {
    // The keys read so far go in with each call, so a key's time can be judged against the ones
    // before it.
    Keyframe key = ReadKeyTiming(*keyFields, curve.keys, length, "the state's length");
    key.value = keyFields->Float("value", 0);
    curve.keys.push_back(key);
  }
  if (curve.keys.empty()) fields.Fail("keys", "a curve needs at least one key");
  return curve;
}

// Curve paths name objects below the animator's own object, wherever it sits in the tree.
GameObject& CurveTarget(Animator& animator, const PendingTarget& pending,
                        const PrefabLinker& linker) {
  if (pending.path.empty()) return animator.gameObject();
  Transform* found = animator.transform().Find(pending.path);
  // Fail must not return, as found is dereferenced on the next line.
  if (!found) linker.Fail(pending.pointer, "no object at '" + pending.path + "'");
  return found->gameObject();
}

// Binds the named state's curves to their targets; the tree owns the animator until the read
// is over, and no later state shares its name.
void BindCurves(AuthoredFields& fields, Animator& animator, const std::string& name,
                std::vector<PendingTarget> targets) {
  if (targets.empty()) return;
  // The callback owns copies of the name and the targets, because the locals of ReadState are gone
  // by the time it runs.
  fields.AfterTree([&animator, name, targets = std::move(targets)](const PrefabLinker& linker) {
    // Looked up here and not captured as a pointer: the state has not been added when the callback
    // is registered, and states added later can move it in memory.
    AnimatorState* bound = animator.FindState(name);
    for (std::size_t i = 0; i < targets.size(); ++i) {
      const PendingTarget& pending = targets[i];
      GameObject& target = CurveTarget(animator, pending, linker);
      AnimationCurve& curve = bound->curves[i];
      // SetAlpha writes nothing to an object that has neither component, so such a curve would
      // play without effect. It is refused here, when the target's components can be examined.
      if (curve.property == AnimatedProperty::Alpha && !target.GetComponent<CanvasGroup>() &&
          !target.GetComponent<Graphic>()) {
        linker.Fail(pending.pointer, "'" + target.name() + "' has no CanvasGroup or Graphic");
      }
      curve.target = &target;
    }
  });
}

PendingCall ReadCall(AuthoredFields& fields) {
  PendingCall call;
  // Absent and empty are kept apart: an absent target means the animator's own object, while an
  // authored "" is still passed to the linker as a path.
  if (fields.Raw("target")) call.target = fields.String("target", "");
  call.component = fields.String("component", "");
  call.action = fields.String("action", "");
  call.pointer = fields.PointerOf("target");
  // The action is looked up during the read, so an unknown name fails at its own field and the
  // argument can be coerced to what the action takes. Only the target object has to wait for the
  // tree.
  std::shared_ptr<const ActionRegistry::Action> action =
      ActionRegistry::Instance().Find(call.component, call.action);
  if (!action) fields.Fail("action", "no action " + call.component + "." + call.action);
  try {
    call.argument = CoerceArgument(*action, ArgumentFrom(fields));
  } catch (const ArgumentException& e) {
    fields.Fail("argument", e.what());
  }
  return call;
}

// Reads one state and adds it to the animator as the last step, so the name check sees only the
// states read before it. The length comes before the curves and events because their times are
// checked against it.
void ReadState(AuthoredFields& fields, Animator& animator) {
  AnimatorState state;
  state.name = fields.String("name", "");
  if (state.name.empty()) fields.Fail("name", "a state needs a name");
  // AddState would silently replace the earlier state, and the callbacks of both, which search by
  // name, would then bind to the survivor.
  if (animator.FindState(state.name)) fields.Fail("name", "a second state '" + state.name + "'");
  state.length = fields.Float("length", 0);
  if (state.length < 0) fields.Fail("length", "expected a length of 0 or more");
  state.loop = fields.Bool("loop", false);
  // Negative lengths have failed already, so this catches 0, for which the animator would ignore
  // the loop flag.
  if (state.loop && state.length <= 0) fields.Fail("loop", "a looping state needs a length");

  std::vector<PendingTarget> targets;
  for (AuthoredFields* curveFields : fields.NestedList("curves")) {
    state.curves.push_back(ReadCurve(*curveFields, state.length, targets));
  }
  BindCurves(fields, animator, state.name, std::move(targets));

  std::vector<PendingEvent> events;
  for (AuthoredFields* eventFields : fields.NestedList("events")) {
    AnimationEvent event;
    event.time = eventFields->Float("time", 0);
    // Both ends are allowed: with a length of 2, times 0 and 2 pass and 2.5 fails. A state of
    // length 0 accepts only events at 0.
    if (event.time < 0 || event.time > state.length) {
      eventFields->Fail("time", "expected a time within the state's length");
    }
    events.push_back({std::move(event), ReadCall(*eventFields)});
  }
  // The animator keeps events in time order; sorting here first keeps the calls beside them.
  std::stable_sort(events.begin(), events.end(), [](const PendingEvent& a, const PendingEvent& b) {
    return a.event.time < b.event.time;
  });
  std::vector<PendingCall> calls;
  for (PendingEvent& pending : events) {
    state.events.push_back(std::move(pending.event));
    calls.push_back(std::move(pending.call));
  }
  if (!calls.empty()) {
    // The tree owns the animator until the read is over, and no later state shares its name.
    fields.AfterTree(
        [&animator, name = state.name, calls = std::move(calls)](const PrefabLinker& linker) {
          AnimatorState* bound = animator.FindState(name);
          for (std::size_t i = 0; i < calls.size(); ++i) {
            const PendingCall& call = calls[i];
            // An authored path goes through the linker, unlike a curve's path, which is searched
            // from the animator's own transform.
            GameObject& target =
                call.target ? linker.ObjectAt(*call.target, call.pointer) : animator.gameObject();
            try {
              bound->events[i].calls.Add(target, call.component, call.action, call.argument);
            } catch (const ArgumentException& e) {
              linker.Fail(call.pointer, e.what());
            }
          }
        });
  }
  animator.AddState(std::move(state));
}

std::unique_ptr<Animator> ReadAnimator(AuthoredFields& fields) {
  auto animator = std::make_unique<Animator>();
  for (AuthoredFields* stateFields : fields.NestedList("states"))
    ReadState(*stateFields, *animator);
  std::string defaultState = fields.String("defaultState", "");
  // The states have to be read first, or a valid default would not be found. An empty name skips
  // the check and means that no state is entered on enable.
  if (!defaultState.empty() && !animator->FindState(defaultState)) {
    fields.Fail("defaultState", "no state '" + defaultState + "'");
  }
  animator->SetDefaultState(std::move(defaultState));
  animator->SetUnscaledTime(fields.Bool("unscaledTime", false));
  return animator;
}

std::unique_ptr<SkeletonView> ReadSkeletonView(AuthoredFields& fields) {
  auto view = std::make_unique<SkeletonView>();
  view->SetColor(fields.Colour("color", Color::white()));
  view->SetRaycastTarget(fields.Bool("raycastTarget", false));
  view->SetMaterial(fields.LoadedAsset<Material>("material", AssetKind::Material));
  // Set before the starting animation is checked, because a view with a skeleton takes its
  // animations from it.
  view->SetSkeleton(fields.LoadedAsset<Skeleton>("skeleton", AssetKind::Skeleton));
  if (view->skeleton() && fields.Raw("animations")) {
    fields.Fail("animations", "a view with a skeleton takes its animations from it");
  }
  for (auto& [name, duration] : fields.NamedFloats("animations")) {
    if (duration < 0) {
      // The pointer is extended by the entry's name, so the error names the single entry, such as
      // ".../animations/walk", and not the whole map. A duration of 0 is accepted.
      ThrowAuthoredError(fields.source(), fields.PointerOf("animations") + "/" + name,
                         "expected a duration of 0 or more");
    }
    view->AddAnimationData(std::move(name), duration);
  }
  std::string starting = fields.String("animation", "");
  // Checked after both possible sources of animations are in place. An empty name means no
  // starting animation and is not looked up.
  if (!starting.empty() && !view->FindDuration(starting)) {
    fields.Fail("animation", "no animation '" + starting + "'");
  }
  view->SetStartingAnimation(std::move(starting), fields.Bool("loop", false));
  return view;
}

}  // namespace

void RegisterAnimationPrefabReaders() {
  ComponentRegistry& registry = ComponentRegistry::Instance();
  // The string is the type name a template writes, and the reader returns a component the caller
  // then owns.
  registry.RegisterComponent<Animator>("Animator", &ReadAnimator);
  registry.RegisterComponent<SkeletonView>("SkeletonView", &ReadSkeletonView);
  // The views' skeletons load with them.
  RegisterSkeletonDecoder();
}

}  // namespace engine
