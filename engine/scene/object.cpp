#include "engine/scene/object.h"

#include <vector>

#include "engine/scene/draw_changes.h"

namespace engine {
namespace {

struct Slot {
  Object* object = nullptr;
  // The generation of the current or the next holder; bumped when a holder leaves.
  std::uint32_t generation = 1;
};

struct Registry {
  std::vector<Slot> slots;
  std::vector<std::uint32_t> freeSlots;
  int nextInstanceId = 1;
};

Registry& TheRegistry() {
  static Registry* registry = new Registry();  // outlives every static that owns objects
  return *registry;
}

ObjectId TakeSlot(Object* object) {
  Registry& r = TheRegistry();
  std::uint32_t index;
  if (!r.freeSlots.empty()) {
    index = r.freeSlots.back();
    r.freeSlots.pop_back();
  } else {
    index = static_cast<std::uint32_t>(r.slots.size());
    r.slots.emplace_back();
  }
  r.slots[index].object = object;
  return {index, r.slots[index].generation};
}

void FreeSlot(ObjectId id) {
  Registry& r = TheRegistry();
  Slot& slot = r.slots[id.index];
  slot.object = nullptr;
  if (++slot.generation == 0) slot.generation = 1;
  r.freeSlots.push_back(id.index);
}

}  // namespace

// What is made or destroyed may be drawn, or may be what a drawn handle points at.
Object::Object() : id_(TakeSlot(this)), instanceId_(TheRegistry().nextInstanceId++) {
  DrawChanges::Note();
}

Object::Object(const Object&) : Object() {}

Object::~Object() {
  ReleaseSlot();
}

void Object::ReleaseSlot() {
  if (!slotHeld_) return;
  slotHeld_ = false;
  FreeSlot(id_);
  DrawChanges::Note();
}

Object* Object::Resolve(ObjectId id) {
  const Registry& r = TheRegistry();
  if (id.index >= r.slots.size()) return nullptr;
  const Slot& slot = r.slots[id.index];
  return slot.generation == id.generation ? slot.object : nullptr;
}

std::vector<Object*> Object::LiveObjects() {
  std::vector<Object*> live;
  for (const Slot& slot : TheRegistry().slots) {
    if (slot.object && !slot.object->destroying_) live.push_back(slot.object);
  }
  return live;
}

}  // namespace engine
