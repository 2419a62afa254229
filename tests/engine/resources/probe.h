/*
 * Supplies the test component that the prefab and asset tests read from JSON. Register hands Read
 * to the component registry, Read builds a probe from the authored fields, and RemapReferences
 * corrects a copied probe afterwards.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/resources/authored_fields.h"
#include "engine/resources/component_registry.h"
#include "engine/resources/material.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/clone_map.h"

// A behaviour with one authored field of every sort a reader meets, registered as "Probe".
// Counts its live instances, so a test sees whether a failed read left anything behind.
class Probe : public engine::Cloneable<Probe, engine::Behaviour> {
 public:
  Probe() { ++live; }
  // Written by hand because a default copy would skip the count while the destructor still lowers
  // it. A new field must be added to this list, or copies lose it.
  Probe(const Probe& other)
      : Cloneable(other),
        count(other.count),
        label(other.label),
        tint(other.tint),
        target(other.target),
        peer(other.peer),
        material(other.material),
        prefab(other.prefab),
        onClick(other.onClick) {
    ++live;
  }
  ~Probe() override { --live; }

  void RemapReferences(const engine::CloneMap& map) override {
    // Only these two point into the copied tree; material and prefab refer to shared assets and
    // keep their targets.
    target = map.Remap(target);
    peer = map.Remap(peer);
  }

  static std::unique_ptr<Probe> Read(engine::AuthoredFields& fields) {
    auto probe = std::make_unique<Probe>();
    probe->count = fields.Int("count", 3);
    probe->label = fields.String("label", "none");
    probe->tint = fields.Colour("tint", engine::Color::white());
    // These are filled through the passed member, whose address stays valid because the probe
    // lives on the heap while its unique_ptr moves.
    fields.Reference("target", probe->target);
    fields.Reference("peer", probe->peer);
    probe->material = fields.LoadedAsset<engine::Material>("material", engine::AssetKind::Material);
    probe->prefab = fields.LoadedAsset<engine::GameObject>("prefab", engine::AssetKind::Template);
    probe->onClick = fields.Listeners("onClick");
    return probe;
  }

  static void Register() {
    engine::ComponentRegistry::Instance().RegisterComponent<Probe>("Probe", &Probe::Read);
  }

  inline static int live = 0;

  int count = 0;
  std::string label;
  engine::Color tint;
  engine::Ref<engine::GameObject> target;
  engine::Ref<Probe> peer;
  engine::Ref<engine::Material> material;
  engine::Ref<engine::GameObject> prefab;
  std::vector<engine::PersistentListener> onClick;
};
