#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/scene/game_object.h"

namespace engine {

// Reads a template: a JSON file describing one object tree. Each object is
//   {"name": "Panel", "tag": "Untagged", "layer": 0, "active": true,
//    "transform": {"type": "Transform", "position": [0, 0, 0], "rotation": [0, 0, 0],
//                  "scale": [1, 1, 1]},
//    "components": [{"type": "Image", "enabled": true, ...its fields}],
//    "children": [...objects]}
// with every key optional; the root's name defaults to the file's bare name, others' to
// "GameObject". Component and transform types come from the ComponentRegistry ("enabled" applies
// to behaviours). Object references are paths relative to the root, resolved once the whole
// tree exists.
//
// The tree comes back detached and complete, or not at all: any fault throws FormatException
// "<source>: <JSON pointer>: <what>", and whatever was built is released.
std::unique_ptr<GameObject> ReadPrefab(std::span<const std::uint8_t> bytes,
                                       std::string_view source);

// One object tree of that format inside a larger document, at `pointer` of it; references are
// relative to this tree's root. Faults as ReadPrefab.
std::unique_ptr<GameObject> ReadObjectTree(const nlohmann::json& node, std::string_view source,
                                           const std::string& pointer, std::string defaultName);

}  // namespace engine
