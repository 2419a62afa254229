/*
 * Loads assets by path and kind through one process-wide cache that owns them, and hands out
 * handles. A load normalises the path, looks in the cache, marks itself as under way, then tries
 * the roots in order and decodes the first file found. Root, overlay and resolver settings live
 * beside the cache, and changing them leaves loaded assets in place. Nothing here locks, so calls
 * must not overlap between threads.
 */
#include "engine/resources/resources.h"

#include <filesystem>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "engine/platform/log.h"
#include "engine/platform/paths.h"
#include "engine/resources/asset_decoders.h"
#include "engine/resources/package_reader.h"
#include "engine/resources/resource_path.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

// Assets are keyed by normalised path and kind, so one path can hold an asset of each kind.
// Adopted copies have no key and cannot be found by Load.
struct Cache {
  std::string root;
  // Overlay by the root it stands in front of, both in the form RootKey gives.
  std::map<std::string, std::string> overlays;
  std::map<std::pair<std::string, AssetKind>, std::unique_ptr<Object>> loaded;
  std::vector<std::unique_ptr<Object>> adopted;
  // Loads under way: data that refers to itself must not recurse without end.
  std::set<std::pair<std::string, AssetKind>> loading;
  Resources::Resolver resolver;
};

Cache& TheCache() {
  static Cache* cache = new Cache();  // lives as long as the process, like the scene
  return *cache;
}

// One spelling per folder ("a/./b/" and "a/b" are one root), so an overlay finds its root.
std::string RootKey(const std::string& root) {
  if (SplitLocation(root)) return root;
  std::string key = std::filesystem::path(root).lexically_normal().string();
  // Normalising "a/b/" keeps the final slash, so it is cut here; the size test leaves "/" itself
  // whole.
  if (key.size() > 1 && key.back() == '/') key.pop_back();
  return key;
}

// The file at `relative` below `root`, which may be a folder or a place inside a package.
std::optional<std::vector<std::uint8_t>> ReadBelow(const std::string& root,
                                                   const std::string& relative) {
  if (std::optional<PackageLocation> inPackage = SplitLocation(root)) {
    return ReadPackageMember(inPackage->package, inPackage->member + "/" + relative);
  }
  return ReadFileInFolder(root, relative);
}

// Roots are the outer loop: an overlay file with the kind's last extension still wins over a
// packaged one with the first. The first file that exists decides, and if decoding it throws, no
// further root or extension is tried.
std::unique_ptr<Object> LoadFromRoots(const std::string& path, AssetKind kind) {
  for (const std::string& root : Resources::roots()) {
    for (const AssetDecoders::Entry* entry : AssetDecoders::Instance().ForKind(kind)) {
      const std::string file = path + "." + entry->extension;
      std::optional<std::vector<std::uint8_t>> bytes = ReadBelow(root, file);
      if (bytes) return DecodeAsset(*entry, *bytes, file);
    }
  }
  return nullptr;
}

}  // namespace

std::string Resources::root() {
  const std::string& root = TheCache().root;
  return root.empty() ? Paths::dataPath() + "/Resources" : root;
}

void Resources::SetRoot(std::string root) {
  TheCache().root = std::move(root);
}

void Resources::SetOverlay(std::string root, std::string overlay) {
  std::map<std::string, std::string>& overlays = TheCache().overlays;
  if (overlay.empty()) {
    overlays.erase(RootKey(root));
  } else {
    overlays[RootKey(root)] = RootKey(overlay);
  }
}

std::vector<std::string> Resources::roots() {
  const std::string root = Resources::root();
  const std::map<std::string, std::string>& overlays = TheCache().overlays;
  // The lookup uses the normalised spelling, while the root is returned as it was set.
  if (auto it = overlays.find(RootKey(root)); it != overlays.end()) return {it->second, root};
  return {root};
}

// Only successes are cached, so a missing or broken file is looked for again on each call.
Ref<Object> Resources::Load(std::string_view path, AssetKind kind) {
  std::string why;
  std::optional<std::string> safe = NormalizeResourcePath(path, &why);
  if (!safe) {
    PlatformLog::Write(LogType::Error, "Resources: refused '" + std::string(path) + "': " + why);
    return nullptr;
  }
  Cache& cache = TheCache();
  auto key = std::make_pair(*safe, kind);
  if (auto it = cache.loaded.find(key); it != cache.loaded.end()) return it->second.get();
  // If A needs B and B needs A, the inner request for A finds its key here and gets an empty
  // handle, while the outer load of A goes on.
  if (!cache.loading.insert(key).second) {
    PlatformLog::Write(LogType::Error, "Resources: '" + *safe + "' refers to itself");
    return nullptr;
  }
  std::unique_ptr<Object> loaded;
  try {
    // Decoding may call Load again for other assets, which is why the key is marked before this
    // point.
    loaded = LoadFromRoots(*safe, kind);
  } catch (const std::exception& e) {
    PlatformLog::Write(LogType::Error, std::string("Resources: ") + e.what());
  }
  // Runs after success and failure alike; a key left behind would make later loads of this asset
  // look like self-reference.
  cache.loading.erase(key);
  if (!loaded) return nullptr;
  return cache.loaded.emplace(std::move(key), std::move(loaded)).first->second.get();
}

void Resources::UnloadAll() {
  Cache& cache = TheCache();
  // Moved out first: a destructor that loads again must not find a half-cleared cache.
  auto loaded = std::move(cache.loaded);
  // Locals are destroyed in reverse order, so adopted copies go before the loaded assets.
  auto adopted = std::move(cache.adopted);
  // A moved-from container is only promised to be valid, not empty, so both are cleared
  // explicitly.
  cache.loaded.clear();
  cache.adopted.clear();
}

void Resources::SetResolver(Resolver resolver) {
  TheCache().resolver = std::move(resolver);
}

// A resolver that wants the default behaviour has to call Load; calling Resolve would lead back to
// itself.
Ref<Object> Resources::Resolve(std::string_view path, AssetKind kind) {
  const Resolver& resolver = TheCache().resolver;
  return resolver ? resolver(path, kind) : Load(path, kind);
}

// The returned address stays good while the vector grows, since only the owning pointers move.
Object* Resources::Adopt(std::unique_ptr<Object> copy) {
  return TheCache().adopted.emplace_back(std::move(copy)).get();
}

// Chooses by the dynamic type of the original. Only an asset's clone is handed to Adopt here, so
// UnloadAll ends its life.
Object* InstantiateAsset(const Object& original) {
  if (const auto* object = dynamic_cast<const GameObject*>(&original)) return Instantiate(*object);
  if (const auto* component = dynamic_cast<const Component*>(&original)) {
    return InstantiateComponent(*component, nullptr);
  }
  if (const auto* asset = dynamic_cast<const Asset*>(&original)) {
    return Resources::Adopt(asset->CloneAsset());
  }
  return nullptr;
}

}  // namespace engine
