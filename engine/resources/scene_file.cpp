/*
 * Loads a scene in two stages: the document's shape is checked and each tree is built detached,
 * and only then are the trees handed to the active scene. LoadSceneFile just supplies the bytes
 * and uses the path as the source name in faults.
 */
#include "engine/resources/scene_file.h"

#include <fstream>
#include <iterator>
#include <memory>

#include "engine/platform/exceptions.h"
#include "engine/resources/authored_fields.h"
#include "engine/resources/json_document.h"
#include "engine/resources/prefab_reader.h"
#include "engine/scene/scene.h"

namespace engine {

std::vector<GameObject*> LoadScene(std::span<const std::uint8_t> bytes, std::string_view source) {
  const nlohmann::json document = ParseAuthoredJson(bytes, source);
  if (!document.is_object()) ThrowAuthoredError(source, "", "expected an object");
  // Refusing other keys makes a misspelling such as "object" fail at "/object" instead of being
  // passed over.
  for (const auto& [key, value] : document.items()) {
    if (key != "objects") ThrowAuthoredError(source, "/" + key, "unknown field");
  }
  const auto objects = document.find("objects");
  if (objects == document.end() || !objects->is_array())
    ThrowAuthoredError(source, "/objects", "expected an array of objects");

  // Owns the finished trees while later ones are read, so a fault in the third releases the first
  // two.
  std::vector<std::unique_ptr<GameObject>> trees;
  for (std::size_t i = 0; i < objects->size(); ++i) {
    trees.push_back(
        ReadObjectTree((*objects)[i], source, "/objects/" + std::to_string(i), "GameObject"));
  }
  // Ownership moves into the scene here; the returned pointers own nothing.
  std::vector<GameObject*> roots;
  for (std::unique_ptr<GameObject>& tree : trees)
    roots.push_back(Scene::Active().AddRoot(std::move(tree)));
  return roots;
}

std::vector<GameObject*> LoadSceneFile(const std::string& path) {
  // Binary mode keeps the bytes as stored, without line-end translation.
  std::ifstream file(path, std::ios::binary);
  if (!file) throw IOException("cannot open the scene file " + path);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file),
                                        std::istreambuf_iterator<char>()};
  if (file.bad()) throw IOException("cannot read the scene file " + path);
  return LoadScene(bytes, path);
}

}  // namespace engine
