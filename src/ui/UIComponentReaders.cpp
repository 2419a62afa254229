#include "ui/UIComponentReaders.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/resources/component_registry.h"
#include "engine/tween/tween_set.h"
#include "engine/ui/action_registry.h"
#include "ui/WObject.h"
#include "ui/WindowRoot.h"

namespace {

// Appends the tween set at each path to `sets` once the tree exists, in array order. `sets` is
// a field of the component being read.
void ReadTweenSets(engine::AuthoredFields& fields, std::string_view key,
                   std::vector<engine::Ref<engine::TweenSet>>& sets) {
  const nlohmann::json* paths = fields.Raw(key);
  if (!paths) return;
  if (!paths->is_array()) fields.Fail(key, "expected an array of object paths");
  for (std::size_t i = 0; i < paths->size(); ++i) {
    const nlohmann::json& path = (*paths)[i];
    if (!path.is_string()) fields.Fail(key, "expected an array of object paths");
    fields.AfterTree(
        [&sets, path = path.get<std::string>(),
         at = fields.PointerOf(key) + "/" + std::to_string(i)](const engine::PrefabLinker& linker) {
          sets.emplace_back(&linker.At<engine::TweenSet>(path, at));
        });
  }
}

DestroyCondition ReadDestroyCondition(engine::AuthoredFields& fields) {
  const std::string name = fields.String("m_DestroyCondition", "Dont");
  if (name == "Dont") return DestroyCondition::Dont;
  if (name == "Immediate") return DestroyCondition::Immediate;
  fields.Fail("m_DestroyCondition", "expected one of Dont, Immediate");
}

template <class T>
std::unique_ptr<T> ReadWith(void (*read)(T&, engine::AuthoredFields&),
                            engine::AuthoredFields& fields) {
  auto component = std::make_unique<T>();
  read(*component, fields);
  return component;
}

void ReadWindowRootFields(WindowRoot& root, engine::AuthoredFields& fields) {
  fields.Reference<engine::Transform>("windowTop", root.windowTop);
}

void RegisterActions() {
  engine::ActionRegistry& actions = engine::ActionRegistry::Instance();
  actions.Register<WObject>("WObject", "Show", [](WObject& object) { object.Show(); });
  actions.Register<WObject>("WObject", "Hide", [](WObject& object) { object.Hide(); });
  actions.Register<WPanel>("WPanel", "ToBack", [](WPanel& panel) { panel.ToBack(); });
}

}  // namespace

void ReadPanelFields(WPanel& panel, engine::AuthoredFields& fields) {
  ReadTweenSets(fields, "m_ShowTweens", panel.m_ShowTweens);
  ReadTweenSets(fields, "m_HideTweens", panel.m_HideTweens);
  panel.isTopWindow = fields.Bool("isTopWindow", false);
  panel.m_PlayTweenStopEvent = fields.Bool("m_PlayTweenStopEvent", true);
}

void ReadWindowFields(WWindow& window, engine::AuthoredFields& fields) {
  ReadPanelFields(window, fields);
  window.m_NeedBack = fields.Bool("m_NeedBack", false);
  window.m_DestroyCondition = ReadDestroyCondition(fields);
  window.m_strAudio = fields.String("m_strAudio", "");
  window.m_ClickToBack = fields.Bool("m_ClickToBack", false);
}

void RegisterUIComponentReaders() {
  engine::ComponentRegistry& registry = engine::ComponentRegistry::Instance();
  registry.RegisterComponent<WObject>(
      "WObject", [](engine::AuthoredFields&) { return std::make_unique<WObject>(); });
  registry.RegisterComponent<WPanel>(
      "WPanel", [](engine::AuthoredFields& fields) { return ReadWith(&ReadPanelFields, fields); });
  registry.RegisterComponent<WWindow>("WWindow", [](engine::AuthoredFields& fields) {
    return ReadWith(&ReadWindowFields, fields);
  });
  registry.RegisterComponent<WindowRoot>("WindowRoot", [](engine::AuthoredFields& fields) {
    return ReadWith(&ReadWindowRootFields, fields);
  });
  RegisterActions();
}
