#pragma once

// Field readers the UI toolkit's prefab readers share with readers of controls built on them.

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "engine/platform/exceptions.h"
#include "engine/resources/authored_fields.h"
#include "engine/ui/action_registry.h"

namespace engine {

class Selectable;

// The fields of every selectable control: interactable, transition, colors and targetGraphic.
void ReadSelectable(Selectable& selectable, AuthoredFields& fields);

// The authored argument of a listener: a boolean, a number or a text; absent gives none.
inline ActionArgument ArgumentFrom(AuthoredFields& fields) {
  const nlohmann::json* value = fields.Raw("argument");
  if (!value) return {};
  if (value->is_boolean()) return value->get<bool>();
  if (value->is_number_integer()) return value->get<int>();
  if (value->is_number_float()) return value->get<float>();
  if (value->is_string()) return value->get<std::string>();
  fields.Fail("argument", "expected a boolean, a number or a text");
}

// Binds the listeners authored under `key` to `event` once the tree exists. `event` is shared
// with the component being read.
template <class Event>
void ListenersField(AuthoredFields& fields, std::string_view key, std::shared_ptr<Event> event) {
  for (AuthoredFields* listener : fields.NestedList(key)) {
    std::string target = listener->String("target", "");
    std::string component = listener->String("component", "");
    std::string action = listener->String("action", "");
    ActionArgument argument = ArgumentFrom(*listener);
    std::shared_ptr<const ActionRegistry::Action> found =
        ActionRegistry::Instance().Find(component, action);
    if (!found) listener->Fail("action", "no action " + component + "." + action);
    try {
      argument = CoerceArgument(*found, std::move(argument));
    } catch (const ArgumentException& e) {
      listener->Fail("argument", e.what());
    }
    std::string at = listener->PointerOf("target");
    fields.AfterTree([=](const PrefabLinker& linker) {
      GameObject& object = linker.ObjectAt(target, at);
      try {
        event->AddPersistentListener(object, component, action, argument);
      } catch (const ArgumentException& e) {
        linker.Fail(at, e.what());
      }
    });
  }
}

}  // namespace engine
