#pragma once

namespace engine {

// Registers the widgets' template readers with the ComponentRegistry; call at start-up, before
// the first template is read. Fields per type (all optional; paths are relative to the
// template's root, template names to the list's own object):
//   ObjectPool  none: a pool learns its templates from what it spawns
//   ListView    arrangement "TopToBottom" | "BottomToTop" | "LeftToRight" | "RightToLeft",
//               paddingStart 0, paddingEnd 0, itemSpacing 0, snapEnabled false,
//               snapSpeedThreshold 200, recycleMargin 50, itemTemplates [] (paths of
//               descendants, which must exist), scrollRect (path; default: the scroll rect on
//               the list's own object)
void RegisterWidgetPrefabReaders();

}  // namespace engine
