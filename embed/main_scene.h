#pragma once

#include <string>
#include <vector>

#include "engine/scene/game_object.h"

// The scene the module runs in, from <assetsDir>/Scenes/Main.json: the event system object
// tagged "event", the canvas holding the UI root "UIWindowRoot" with its top layer, and the
// application object "Main" carrying ClientApp first. Registers the module's readers first, and
// gives texts without a font of their own the CJK font. Throws IOException (also for a missing
// font) or FormatException, the scene left as it was.
std::vector<engine::GameObject*> LoadMainScene(const std::string& assetsDir);
