/*
 * Teaches the component registry to build the object pool and the list view from template files.
 * The pool reader takes no fields, while the list reader turns optional fields into setter calls.
 * Work that needs other objects is handed to the linker stage, which runs once the whole tree
 * exists, so a template name or scroll rect path can point at objects read later.
 */
#include "engine/widgets/widget_prefab_readers.h"

#include <array>
#include <memory>
#include <string>
#include <utility>

#include "engine/resources/authored_fields.h"
#include "engine/resources/component_registry.h"
#include "engine/ui/scroll_rect.h"
#include "engine/widgets/list_view.h"
#include "engine/widgets/object_pool.h"

namespace engine {
namespace {

// Templates are checked once the tree exists, below the object the list ended up on.
void CheckTemplates(AuthoredFields& fields, ListView* list) {
  // The check runs after this call has returned, so it captures the field's location as a copy and
  // not the reader itself.
  std::string at = fields.PointerOf("itemTemplates");
  fields.AfterTree([list, at](const PrefabLinker& linker) {
    for (const std::string& name : list->itemTemplateNames()) {
      if (!list->transform().Find(name)) {
        linker.Fail(at, "'" + list->gameObject().name() + "' has no item template '" + name + "'");
      }
    }
  });
}

std::unique_ptr<ListView> ReadListView(AuthoredFields& fields) {
  auto list = std::make_unique<ListView>();
  // Ownership leaves with the return value, so the deferred steps hold this plain pointer to the
  // same list.
  ListView* target = list.get();
  list->SetArrangement(
      EnumField(fields, "arrangement", ListArrangement::TopToBottom,
                std::array{std::pair{"TopToBottom", ListArrangement::TopToBottom},
                           std::pair{"BottomToTop", ListArrangement::BottomToTop},
                           std::pair{"LeftToRight", ListArrangement::LeftToRight},
                           std::pair{"RightToLeft", ListArrangement::RightToLeft}}));
  list->SetPaddingStart(fields.Float("paddingStart", 0));
  list->SetPaddingEnd(fields.Float("paddingEnd", 0));
  list->SetItemSpacing(fields.Float("itemSpacing", 0));
  list->SetSnapEnabled(fields.Bool("snapEnabled", false));
  // Fields left out of the template keep the defaults that the struct itself carries.
  ListViewInitParams params;
  params.snapSpeedThreshold = fields.Float("snapSpeedThreshold", params.snapSpeedThreshold);
  params.recycleMargin = fields.Float("recycleMargin", params.recycleMargin);
  list->SetDefaultInitParams(params);
  list->SetItemTemplateNames(fields.Strings("itemTemplates"));
  CheckTemplates(fields, target);
  // Without this field no scroll rect is set here.
  if (const nlohmann::json* path = fields.Raw("scrollRect")) {
    if (!path->is_string()) fields.Fail("scrollRect", "expected an object path");
    fields.AfterTree([target, path = path->get<std::string>(),
                      at = fields.PointerOf("scrollRect")](const PrefabLinker& linker) {
      target->SetScrollRect(&linker.At<ScrollRect>(path, at));
    });
  }
  return list;
}

}  // namespace

void RegisterWidgetPrefabReaders() {
  ComponentRegistry& registry = ComponentRegistry::Instance();
  registry.RegisterComponent<ObjectPool>(
      "ObjectPool", [](AuthoredFields&) { return std::make_unique<ObjectPool>(); });
  registry.RegisterComponent<ListView>("ListView", &ReadListView);
}

}  // namespace engine
