#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "engine/scene/game_object.h"
#include "engine/scene/object.h"

namespace engine {

// The authored argument of an action: none, or one value.
using ActionArgument = std::variant<std::monostate, bool, int, float, std::string>;
enum class ArgumentKind { None, Bool, Int, Float, String };

// Named actions that authored event listeners call, per component type: "GameObject" names the
// object itself, any other type name its first component of that type. The UI's own actions
// are known from the start (GameObject.SetActive, Behaviour.SetEnabled, Selectable.
// SetInteractable, Button.Press, Text.SetText, Slider.SetValue, CanvasGroup.SetAlpha,
// CanvasGroup.SetInteractable, CanvasGroup.SetBlocksRaycasts); other components register
// theirs at start-up. Main thread only.
class ActionRegistry {
 public:
  struct Action {
    std::string typeName;
    std::string name;
    ArgumentKind argumentKind = ArgumentKind::None;
    // The object or component of `object` the action runs on; nullptr when there is none.
    std::function<Object*(GameObject& object)> targetOn;
    // `target` came from targetOn; `argument` is of argumentKind.
    std::function<void(Object& target, const ActionArgument& argument)> run;
  };

  static ActionRegistry& Instance();

  // Registers run(T&) with no argument, or run(T&, Arg) with Arg one of bool, int, float and
  // std::string. A second registration of the same type and name replaces the first.
  template <class T, class... Arg, class Run>
  void Register(std::string typeName, std::string name, Run run);

  // nullptr when unknown. Stays valid after a replacement.
  std::shared_ptr<const Action> Find(std::string_view typeName, std::string_view name) const;

 private:
  ActionRegistry();
  void Add(std::shared_ptr<const Action> action);
  template <class Arg>
  static constexpr ArgumentKind KindOf();

  std::map<std::string, std::shared_ptr<const Action>, std::less<>> actions_;
};

// `argument` made fit for the action: an int passes for a float. Throws ArgumentException when
// its kind is another.
ActionArgument CoerceArgument(const ActionRegistry::Action& action, ActionArgument argument);

template <class Arg>
constexpr ArgumentKind ActionRegistry::KindOf() {
  if constexpr (std::is_same_v<Arg, bool>) return ArgumentKind::Bool;
  if constexpr (std::is_same_v<Arg, int>) return ArgumentKind::Int;
  if constexpr (std::is_same_v<Arg, float>) return ArgumentKind::Float;
  if constexpr (std::is_same_v<Arg, std::string>) return ArgumentKind::String;
}

template <class T, class... Arg, class Run>
void ActionRegistry::Register(std::string typeName, std::string name, Run run) {
  static_assert(sizeof...(Arg) <= 1, "an action takes at most one argument");
  static_assert(std::is_base_of_v<Object, T>, "actions run on objects or components");
  auto action = std::make_shared<Action>();
  action->typeName = std::move(typeName);
  action->name = std::move(name);
  if constexpr (sizeof...(Arg) == 1) action->argumentKind = KindOf<Arg...>();
  action->targetOn = [](GameObject& object) -> Object* {
    if constexpr (std::is_same_v<T, GameObject>) {
      return &object;
    } else {
      return object.GetComponent<T>();
    }
  };
  action->run = [run = std::move(run)](Object& target, const ActionArgument& argument) {
    if constexpr (sizeof...(Arg) == 0) {
      run(dynamic_cast<T&>(target));
    } else {
      run(dynamic_cast<T&>(target), std::get<Arg...>(argument));
    }
  };
  Add(std::move(action));
}

}  // namespace engine
