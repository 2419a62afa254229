#pragma once

#include <nlohmann/json.hpp>

// Whether UI input is on, and the root canvases' object trees: {"input": bool, "objects":
// [node...]}, each node {"name", "path", "active",
// "shown", "rect" (UI objects: [x, y, width, height] in screen pixels from the top-left corner),
// "text" (objects with a text), "children"}. Paths of objects under the UI root "UIWindowRoot"
// start below it; the others start with their root canvas's name. Main thread.
nlohmann::json DumpUiTree();
