/*
 * Keeps a process-wide table of named actions that can be run on a GameObject or on one of its
 * components. The constructor fills it with the built-in UI actions, and Register wraps each typed
 * callable in an Action that Add stores under a joined key. To run one, Find gives the Action,
 * targetOn its target, CoerceArgument a fitting argument, and run makes the call. Coercion has to
 * come before run, which reads the variant by exact type.
 */
#include "engine/ui/action_registry.h"

#include "engine/platform/exceptions.h"
#include "engine/scene/behaviour.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace engine {
namespace {

std::string KeyOf(std::string_view typeName, std::string_view name) {
  std::string key(typeName);
  // The dot joins both parts into one map key: "Button" and "Press" give "Button.Press".
  key += '.';
  key += name;
  return key;
}

const char* KindName(ArgumentKind kind) {
  switch (kind) {
    case ArgumentKind::None:
      return "no argument";
    case ArgumentKind::Bool:
      return "a bool";
    case ArgumentKind::Int:
      return "an int";
    case ArgumentKind::Float:
      return "a float";
    case ArgumentKind::String:
      return "a string";
  }
  return "?";
}

}  // namespace

ActionRegistry& ActionRegistry::Instance() {
  static ActionRegistry* registry = new ActionRegistry();  // used until the process ends
  return *registry;
}

ActionRegistry::ActionRegistry() {
  Register<GameObject, bool>("GameObject", "SetActive",
                             [](GameObject& object, bool active) { object.SetActive(active); });
  Register<Behaviour, bool>("Behaviour", "SetEnabled", [](Behaviour& behaviour, bool enabled) {
    behaviour.SetEnabled(enabled);
  });
  Register<Selectable, bool>("Selectable", "SetInteractable", [](Selectable& selectable, bool on) {
    selectable.SetInteractable(on);
  });
  Register<Button>("Button", "Press", [](Button& button) { button.Press(); });
  Register<Text, std::string>("Text", "SetText",
                              [](Text& text, const std::string& value) { text.SetText(value); });
  Register<Slider, float>("Slider", "SetValue",
                          [](Slider& slider, float value) { slider.SetValue(value); });
  Register<CanvasGroup, float>("CanvasGroup", "SetAlpha",
                               [](CanvasGroup& group, float alpha) { group.SetAlpha(alpha); });
  Register<CanvasGroup, bool>("CanvasGroup", "SetInteractable",
                              [](CanvasGroup& group, bool on) { group.SetInteractable(on); });
  Register<CanvasGroup, bool>("CanvasGroup", "SetBlocksRaycasts",
                              [](CanvasGroup& group, bool on) { group.SetBlocksRaycasts(on); });
}

std::shared_ptr<const ActionRegistry::Action> ActionRegistry::Find(std::string_view typeName,
                                                                   std::string_view name) const {
  auto it = actions_.find(KeyOf(typeName, name));
  // The caller shares ownership, so an action that is running outlives its replacement in the map.
  return it != actions_.end() ? it->second : nullptr;
}

void ActionRegistry::Add(std::shared_ptr<const Action> action) {
  // The key is built while `action` still holds its names; the next line moves the pointer away.
  std::string key = KeyOf(action->typeName, action->name);
  actions_.insert_or_assign(std::move(key), std::move(action));
}

ActionArgument CoerceArgument(const ActionRegistry::Action& action, ActionArgument argument) {
  // An authored 1 for Slider.SetValue becomes 1.0f here, since std::get<float> in run would throw
  // on an int. The other way round, a float for an int action is refused below.
  if (action.argumentKind == ArgumentKind::Float && std::holds_alternative<int>(argument)) {
    return static_cast<float>(std::get<int>(argument));
  }
  // Compares an enumerator with a variant index, so ArgumentKind and the alternatives of
  // ActionArgument must keep the same order: Float is 3, and so is the index of float.
  if (static_cast<std::size_t>(action.argumentKind) == argument.index()) return argument;
  throw ArgumentException(action.typeName + "." + action.name + " takes " +
                          KindName(action.argumentKind) + ", not " +
                          KindName(static_cast<ArgumentKind>(argument.index())));
}

}  // namespace engine
