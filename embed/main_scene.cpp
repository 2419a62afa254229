/*
 * Loads the main scene once its needs are met: a default font, opened only if none is set, and the
 * resource readers.
 */
#include "embed/main_scene.h"

#include "core/ClientApp.h"
#include "engine/resources/scene_file.h"
#include "engine/ui/freetype_font.h"
#include "engine/ui/text.h"

std::vector<engine::GameObject*> LoadMainScene(const std::string& assetsDir) {
  if (!engine::Text::defaultFont()) engine::Text::SetDefaultFont(engine::FreeTypeFont::Open());
  ClientApp::RegisterResourceReaders();
  return engine::LoadSceneFile(assetsDir + "/Scenes/Main.json");
}
