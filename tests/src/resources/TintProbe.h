#pragma once

#include <memory>

#include "engine/resources/authored_fields.h"
#include "engine/resources/component_registry.h"
#include "engine/resources/material.h"
#include "engine/scene/clone_map.h"
#include "engine/scene/component.h"

// A component with a material and an object reference, registered as "TintProbe": the bundled
// fixture templates use it to show where their assets came from.
class TintProbe : public engine::Cloneable<TintProbe> {
 public:
  void RemapReferences(const engine::CloneMap& map) override { target = map.Remap(target); }

  static void Register() {
    engine::ComponentRegistry::Instance().RegisterComponent<TintProbe>(
        "TintProbe", [](engine::AuthoredFields& fields) {
          auto probe = std::make_unique<TintProbe>();
          probe->material =
              fields.LoadedAsset<engine::Material>("material", engine::AssetKind::Material);
          fields.Reference("target", probe->target);
          return probe;
        });
  }

  engine::Ref<engine::Material> material;
  engine::Ref<engine::GameObject> target;
};
