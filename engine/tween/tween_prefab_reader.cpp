/*
 * Builds a TweenSet component from authored fields in two stages. While the fields are read,
 * ReadTweenSet collects plain groups and items through ReadGroup and ReadItem, and puts target
 * paths aside as PendingTarget records. Once the object tree exists, the AfterTree callback
 * resolves those paths, writes them into the items and hands the groups to the set. Until that
 * callback has run, the set has its time mode but no groups.
 */
#include "engine/tween/tween_prefab_reader.h"

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/resources/authored_fields.h"
#include "engine/resources/component_registry.h"
#include "engine/tween/tween_set.h"

namespace engine {
namespace {

using nlohmann::json;

// An item's target, named by a path that can only be resolved once the whole tree exists.
struct PendingTarget {
  // Indices rather than pointers, because the vectors still grow while targets are collected and
  // would leave pointers dangling.
  std::size_t group;
  std::size_t item;
  std::string path;
  // Where the path stands in the authored data; ObjectAt receives it along with the path.
  std::string pointer;
};

Ease EaseField(AuthoredFields& fields) {
  std::string name = fields.String("ease", "Linear");
  std::optional<Ease> ease = EaseFromName(name);
  // The dereference below relies on Fail not returning.
  if (!ease) fields.Fail("ease", "unknown ease '" + name + "'");
  return *ease;
}

// Local x and alpha move one number; the others a vector.
Vector3 EndpointField(AuthoredFields& fields, std::string_view key, TweenProperty property) {
  if (property == TweenProperty::LocalX || property == TweenProperty::Alpha) {
    // The single number goes into x, the component that Tweens reads for these two properties.
    return {fields.Float(key, 0), 0, 0};
  }
  return fields.Vec3(key, {});
}

TweenItem ReadItem(AuthoredFields& fields) {
  TweenItem item;
  // Must be read before from and to, since the property decides whether they are numbers or
  // vectors.
  item.property = EnumField(fields, "property", TweenProperty::LocalPosition,
                            std::array{std::pair{"LocalPosition", TweenProperty::LocalPosition},
                                       std::pair{"LocalScale", TweenProperty::LocalScale},
                                       std::pair{"LocalX", TweenProperty::LocalX},
                                       std::pair{"Alpha", TweenProperty::Alpha}});
  item.from = EndpointField(fields, "from", item.property);
  item.to = EndpointField(fields, "to", item.property);
  item.ease = EaseField(fields);
  item.delay = fields.Float("delay", 0);
  item.duration = fields.Float("duration", 0);
  return item;
}

TweenGroup ReadGroup(AuthoredFields& fields, std::size_t groupIndex,
                     std::vector<PendingTarget>& targets) {
  TweenGroup group;
  group.repeat = fields.Bool("repeat", false);
  group.startDelay = fields.Float("startDelay", 0);
  for (AuthoredFields* itemFields : fields.NestedList("items")) {
    // An item without a target gets no record and keeps its empty reference, which TweenSet takes
    // as its own object.
    if (const json* target = itemFields->Raw("target")) {
      if (!target->is_string()) itemFields->Fail("target", "expected an object path");
      // Recorded before the item is pushed, so the current size is the index the item will get:
      // the third item of the second group is stored as group 1, item 2.
      targets.push_back({groupIndex, group.items.size(), target->get<std::string>(),
                         itemFields->PointerOf("target")});
    }
    group.items.push_back(ReadItem(*itemFields));
  }
  return group;
}

std::unique_ptr<TweenSet> ReadTweenSet(AuthoredFields& fields) {
  auto set = std::make_unique<TweenSet>();
  set->SetTimeMode(EnumField(fields, "timeMode", TimeMode::Unscaled,
                             std::array{std::pair{"Unscaled", TimeMode::Unscaled},
                                        std::pair{"Scaled", TimeMode::Scaled}}));
  std::vector<TweenGroup> groups;
  std::vector<PendingTarget> targets;
  for (AuthoredFields* groupFields : fields.NestedList("groups")) {
    // The size is read before the push, so it is this group's own index.
    groups.push_back(ReadGroup(*groupFields, groups.size(), targets));
  }
  // The set only takes groups whole, so they join it once every target is known. The tree owns
  // the set until the read is over.
  fields.AfterTree([set = set.get(), groups = std::move(groups),
                    targets = std::move(targets)](const PrefabLinker& linker) mutable {
    // All targets have to be filled in before the loop below moves the groups away, as the indices
    // refer to this vector.
    for (const PendingTarget& target : targets) {
      groups[target.group].items[target.item].target =
          &linker.ObjectAt(target.path, target.pointer);
    }
    for (TweenGroup& group : groups) set->AddGroup(std::move(group));
  });
  // Returning hands over ownership without moving the set itself, so the raw pointer held by the
  // callback stays valid.
  return set;
}

}  // namespace

void RegisterTweenPrefabReaders() {
  ComponentRegistry::Instance().RegisterComponent<TweenSet>("TweenSet", &ReadTweenSet);
}

}  // namespace engine
