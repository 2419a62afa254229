#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/resources/asset.h"

namespace engine {

// How the renderer draws what uses it, named by `shaderName` ("UI/Default", "UI/Gray", ...), with
// the default values of its numeric properties.
//
// File (".shader", JSON): {"name": "UI/Gray", "properties": {"_Amount": 1}}; the name defaults
// to the file's bare name.
class Shader final : public CloneableAsset<Shader> {
 public:
  std::string shaderName;
  std::map<std::string, float, std::less<>> properties;

  static std::unique_ptr<Shader> Read(std::span<const std::uint8_t> bytes, std::string_view source);
};

}  // namespace engine
