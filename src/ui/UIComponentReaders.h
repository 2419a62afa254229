#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/resources/authored_fields.h"
#include "engine/scene/object.h"
#include "ui/WPanel.h"
#include "ui/WWindow.h"

// Registers the window classes and the window root with the engine's ComponentRegistry under
// their class names, and their actions (WObject.Show, WObject.Hide, WPanel.ToBack) with the
// ActionRegistry. Call at start-up, before the first template is read. Fields (all optional):
//   WObject     none
//   WPanel      m_ShowTweens, m_HideTweens (arrays of paths to objects carrying a TweenSet),
//               isTopWindow false, m_PlayTweenStopEvent true
//   WWindow     as WPanel; m_NeedBack false, m_DestroyCondition "Dont" | "Immediate",
//               m_strAudio "", m_ClickToBack false
//   WindowRoot  windowTop (path)
void RegisterUIComponentReaders();

// The authored fields of the chain, for the readers of the screens' own classes.
void ReadPanelFields(WPanel& panel, engine::AuthoredFields& fields);
void ReadWindowFields(WWindow& window, engine::AuthoredFields& fields);

// Appends what each path of the array names (its component of type T) to `slots` once the tree
// exists, in array order. `slots` is a field of the component being read.
template <class T>
void ReadReferenceList(engine::AuthoredFields& fields, std::string_view key,
                       std::vector<engine::Ref<T>>& slots) {
  const nlohmann::json* paths = fields.Raw(key);
  if (!paths) return;
  if (!paths->is_array()) fields.Fail(key, "expected an array of object paths");
  for (std::size_t i = 0; i < paths->size(); ++i) {
    const nlohmann::json& path = (*paths)[i];
    if (!path.is_string()) fields.Fail(key, "expected an array of object paths");
    fields.AfterTree(
        [&slots, path = path.get<std::string>(),
         at = fields.PointerOf(key) + "/" + std::to_string(i)](const engine::PrefabLinker& linker) {
          slots.emplace_back(&linker.At<T>(path, at));
        });
  }
}
