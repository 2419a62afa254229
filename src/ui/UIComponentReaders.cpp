/*
 * Builds the UI components from authored fields. Each factory creates its component and, except
 * for WObject, passes it to a field reader; the window reader runs the panel reader first, so one
 * key means the same in both classes. Tween lists are not filled during the read:
 * ReadReferenceList queues callbacks that append to the component's own vectors once the tree
 * exists.
 */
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

// Matching is exact and case-sensitive: "immediate" ends in Fail, while an absent field counts as
// "Dont".
DestroyCondition ReadDestroyCondition(engine::AuthoredFields& fields) {
  const std::string name = fields.String("m_DestroyCondition", "Dont");
  if (name == "Dont") return DestroyCondition::Dont;
  if (name == "Immediate") return DestroyCondition::Immediate;
  fields.Fail("m_DestroyCondition", "expected one of Dont, Immediate");
}

template <class T>
std::unique_ptr<T> ReadWith(void (*read)(T&, engine::AuthoredFields&),
                            engine::AuthoredFields& fields) {
  // Lives on the heap before the read because the queued reference callbacks hold references into
  // it; handing the unique_ptr on leaves that address unchanged.
  auto component = std::make_unique<T>();
  read(*component, fields);
  return component;
}

void ReadWindowRootFields(WindowRoot& root, engine::AuthoredFields& fields) {
  fields.Reference<engine::Transform>("windowTop", root.windowTop);
}

void RegisterActions() {
  engine::ActionRegistry& actions = engine::ActionRegistry::Instance();
  // Show, Hide and ToBack are virtual, so an action on a base reference runs the override of the
  // object's real class.
  actions.Register<WObject>("WObject", "Show", [](WObject& object) { object.Show(); });
  actions.Register<WObject>("WObject", "Hide", [](WObject& object) { object.Hide(); });
  actions.Register<WPanel>("WPanel", "ToBack", [](WPanel& panel) { panel.ToBack(); });
}

}  // namespace

void ReadPanelFields(WPanel& panel, engine::AuthoredFields& fields) {
  ReadReferenceList<engine::TweenSet>(fields, "m_ShowTweens", panel.m_ShowTweens);
  ReadReferenceList<engine::TweenSet>(fields, "m_HideTweens", panel.m_HideTweens);
  panel.isTopWindow = fields.Bool("isTopWindow", false);
  panel.m_PlayTweenStopEvent = fields.Bool("m_PlayTweenStopEvent", true);
}

// Expects a component that stays at its address until the tree is linked, as ReadPanelFields does.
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
