#pragma once

namespace engine {

// Registers the UI toolkit's transform and component types with the ComponentRegistry, so that
// templates can name them: the transform "RectTransform" and the components "Canvas",
// "CanvasGroup", "Image", "RawImage", "Text", "Outline", "RectMask", "Selectable", "Button",
// "Slider", "ScrollRect" and "EventSystem". Call once at start-up, before the first template is
// read. Each reader's fields, with their defaults, are listed in ui_prefab_readers.cpp.
void RegisterUiPrefabReaders();

}  // namespace engine
