#pragma once

namespace engine {

// Registers the widgets' template readers with the ComponentRegistry; call at start-up, before
// the first template is read. Fields per type (all optional):
//   ObjectPool  none: a pool learns its templates from what it spawns
void RegisterWidgetPrefabReaders();

}  // namespace engine
