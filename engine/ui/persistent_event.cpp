/*
 * Resolves type and action names once, when a call is added, so that invoking needs only the
 * stored target, action and argument.
 */
#include "engine/ui/persistent_event.h"

#include <string>

#include "engine/platform/exceptions.h"

namespace engine {

void PersistentCalls::Add(GameObject& target, std::string_view typeName,
                          std::string_view actionName, ActionArgument argument) {
  std::shared_ptr<const ActionRegistry::Action> action =
      ActionRegistry::Instance().Find(typeName, actionName);
  if (!action) {
    throw ArgumentException("no action " + std::string(typeName) + "." + std::string(actionName));
  }
  Object* onObject = action->targetOn(target);
  if (!onObject) {
    throw ArgumentException("'" + target.name() + "' has no " + std::string(typeName));
  }
  // The checks all come before the list grows, so an Add that throws leaves the calls as they
  // were.
  calls_.push_back({Ref<Object>(onObject), action, CoerceArgument(*action, std::move(argument))});
}

void PersistentCalls::Invoke() const {
  // Iterates over a copy, since an action may change calls_ and so invalidate the iteration.
  std::vector<Call> snapshot = calls_;
  for (const Call& call : snapshot) {
    // Looked up right before the run, because an earlier action may have destroyed this target.
    if (Object* target = call.target.get()) call.action->run(*target, call.argument);
  }
}

void PersistentCalls::Remap(const CloneMap& map) {
  for (Call& call : calls_) call.target = map.Remap(call.target);
}

}  // namespace engine
