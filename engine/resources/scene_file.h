#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/game_object.h"

namespace engine {

// Reads a scene: a JSON document {"objects": [object, ...]} whose objects are trees in the
// template format (see ReadPrefab; a root's name defaults to "GameObject", references are
// relative to their own tree). Every tree is read before any enters the scene, so a fault throws
// FormatException "<source>: <JSON pointer>: <what>" and leaves the scene as it was. The roots
// then join the scene in file order, each one's Awake and OnEnable running as it joins.
std::vector<GameObject*> LoadScene(std::span<const std::uint8_t> bytes, std::string_view source);

// The same from a file; one that cannot be read throws IOException.
std::vector<GameObject*> LoadSceneFile(const std::string& path);

}  // namespace engine
