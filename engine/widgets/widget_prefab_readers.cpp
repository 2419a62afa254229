#include "engine/widgets/widget_prefab_readers.h"

#include <memory>

#include "engine/resources/authored_fields.h"
#include "engine/resources/component_registry.h"
#include "engine/widgets/object_pool.h"

namespace engine {

void RegisterWidgetPrefabReaders() {
  ComponentRegistry::Instance().RegisterComponent<ObjectPool>(
      "ObjectPool", [](AuthoredFields&) { return std::make_unique<ObjectPool>(); });
}

}  // namespace engine
