#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/object.h"

namespace engine {

class ZipArchive;

// An open asset bundle: a zip archive of resource files, stored under their resource paths
// ("Prefabs/UI/Main.json"). Assets are asked for by bare name and decoded on first request by
// their extension; the bundle owns them, and they die with it. Main thread only.
class AssetBundle {
 public:
  // From a bundle file or a member of a package ("PACKAGE!assets/Android/ui"). nullptr when
  // nothing is there; a bundle that is there but unusable (not an archive, an unsafe member
  // name, an unsafe location) is logged and gives nullptr too.
  static std::unique_ptr<AssetBundle> LoadFromFile(std::string_view location);
  // Throws IOException when the bytes are no archive, FormatException when a member's name is
  // not a safe relative path.
  static std::unique_ptr<AssetBundle> LoadFromMemory(std::vector<std::uint8_t> bytes,
                                                     std::string name);
  ~AssetBundle();
  AssetBundle(const AssetBundle&) = delete;
  AssetBundle& operator=(const AssetBundle&) = delete;

  const std::string& name() const { return name_; }
  // The members' resource paths, in archive order.
  const std::vector<std::string>& GetAllAssetNames() const { return members_; }

  // The asset of the first member whose bare name is `name`, of whatever kind its extension
  // decodes to; the same one on every request. Empty when there is no such member. Throws
  // FormatException when the member does not decode (the bundle's name leads the message).
  Ref<Object> LoadAsset(std::string_view name);

 private:
  AssetBundle(std::unique_ptr<ZipArchive> archive, std::vector<std::string> members,
              std::string name);

  std::unique_ptr<ZipArchive> archive_;
  std::vector<std::string> members_;
  std::string name_;
  std::map<std::string, std::unique_ptr<Object>, std::less<>> loaded_;
  // Members being decoded: one that refers to itself through the resolver must not recurse.
  std::set<std::string, std::less<>> decoding_;
};

}  // namespace engine
