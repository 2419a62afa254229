#pragma once

// Sections: PersistentCalls · PersistentEvent.

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/scene/clone_map.h"
#include "engine/scene/game_object.h"
#include "engine/scene/object.h"
#include "engine/ui/action_registry.h"

namespace engine {

// ---- PersistentCalls ----------------------------------------------------------------------------

// The authored listeners of an event: registered actions bound to targets, each with its
// authored argument. A call whose target has died is skipped.
class PersistentCalls {
 public:
  // Binds typeName.actionName on `target` (the object, or its first component of that type).
  // Throws ArgumentException for an unknown action, a target without such a component, or an
  // argument of another kind than the action takes.
  void Add(GameObject& target, std::string_view typeName, std::string_view actionName,
           ActionArgument argument = {});
  void Invoke() const;
  // Points targets inside a copied hierarchy at their copies.
  void Remap(const CloneMap& map);
  std::size_t size() const { return calls_.size(); }

 private:
  struct Call {
    Ref<Object> target;
    std::shared_ptr<const ActionRegistry::Action> action;
    ActionArgument argument;
  };
  std::vector<Call> calls_;
};

// ---- PersistentEvent ----------------------------------------------------------------------------

struct ListenerId {
  std::uint64_t value = 0;

  explicit operator bool() const { return value != 0; }
  bool operator==(const ListenerId&) const = default;
};

// An event with authored listeners (see PersistentCalls) and listeners added at run time; an
// invoke calls the authored ones, then the run-time ones, each in the order added. Controls hold
// their events through shared_ptr, so two controls can share one event and its listeners. A
// listener added or removed during an invoke takes effect from the next invoke. A listener that
// throws stops the invoke; the exception goes to the caller. Whoever invokes holds a shared_ptr
// to the event for the call, since a listener may destroy the control that owns it.
template <class... Args>
class PersistentEvent {
 public:
  using Listener = std::function<void(Args...)>;

  PersistentCalls& persistentCalls() { return persistent_; }
  const PersistentCalls& persistentCalls() const { return persistent_; }
  void AddPersistentListener(GameObject& target, std::string_view typeName,
                             std::string_view actionName, ActionArgument argument = {}) {
    persistent_.Add(target, typeName, actionName, std::move(argument));
  }

  ListenerId AddListener(Listener listener) {
    ListenerId id{nextId_++};
    listeners_.push_back({id, std::make_shared<Listener>(std::move(listener))});
    return id;
  }
  void RemoveListener(ListenerId id) {
    std::erase_if(listeners_, [id](const Entry& entry) { return entry.id == id; });
  }
  // The run-time listeners; authored ones stay.
  void RemoveAllListeners() { listeners_.clear(); }
  std::size_t listenerCount() const { return listeners_.size(); }

  void Invoke(Args... args) const {
    persistent_.Invoke();
    std::vector<Entry> snapshot = listeners_;
    for (const Entry& entry : snapshot) (*entry.listener)(args...);
  }

  // A new event with the authored listeners only, as a copied control gets.
  std::shared_ptr<PersistentEvent> CloneAuthored() const {
    auto copy = std::make_shared<PersistentEvent>();
    copy->persistent_ = persistent_;
    return copy;
  }
  void RemapReferences(const CloneMap& map) { persistent_.Remap(map); }

 private:
  struct Entry {
    ListenerId id;
    std::shared_ptr<Listener> listener;
  };

  PersistentCalls persistent_;
  std::vector<Entry> listeners_;
  std::uint64_t nextId_ = 1;
};

}  // namespace engine
