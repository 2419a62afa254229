#include "resources/RBundleManager.h"

#include "engine/resources/resource_path.h"
#include "engine/resources/resources.h"
#include "log/LogManager.h"
#include "resources/RAssetMap.h"
#include "util/PathUtils.h"
#include "util/ToolsFunctions.h"

using LogUtil::LogManager;

namespace {

// Holds a bundle name in the set of bundles being opened for one scope.
class OpeningScope {
 public:
  OpeningScope(std::set<std::string>& opening, const std::string& name)
      : opening_(opening), name_(name), entered_(opening.insert(name).second) {}
  ~OpeningScope() {
    if (entered_) opening_.erase(name_);
  }
  OpeningScope(const OpeningScope&) = delete;
  OpeningScope& operator=(const OpeningScope&) = delete;

  // False when the bundle was already being opened further up.
  bool entered() const { return entered_; }

 private:
  std::set<std::string>& opening_;
  const std::string& name_;
  bool entered_;
};

}  // namespace

RBundleManager::RBundleManager() {
  engine::Resources::SetResolver([](std::string_view path, engine::AssetKind kind) {
    return RBundleManager::Singleton()->LoadResource(std::string(path), kind);
  });
}

void RBundleManager::Init() {}

engine::Ref<engine::Object> RBundleManager::LoadResource(const std::string& resourceFile,
                                                         engine::AssetKind systemTypeInstance) {
  std::string why;
  if (!engine::NormalizeResourcePath(resourceFile, &why)) {
    LogManager::LogError("LoadResource refused '" + resourceFile + "': " + why);
    return nullptr;
  }
  if (engine::AssetBundle* ab = LoadLocalAB(resourceFile, false)) {
    return LoadResourceFromLocalAB(ab, resourceFile);
  }
  return engine::Resources::Load(resourceFile, systemTypeInstance);
}

void RBundleManager::UnLoadResource() {
  // Taken out first, so an asset's destruction that loads again finds an empty cache. Memory of
  // the closed bundles and their assets is freed with them; nothing else is left to collect.
  std::map<std::string, std::unique_ptr<engine::AssetBundle>> closing = std::move(m_LocalABDict);
  m_LocalABDict.clear();
}

engine::AssetBundle* RBundleManager::LoadLocalAB(const std::string& path, bool pathisab) {
  const std::string name = pathisab ? path : RAssetMap::Singleton()->GetBundelName(path);
  if (name.empty()) return nullptr;
  const std::string location = PathUtils::CombinePath(PathUtils::AndroidABPath(),
                                                      ToolsFunctions::GetPlatformDefines(), name);
  if (auto cached = m_LocalABDict.find(name); cached != m_LocalABDict.end()) {
    return cached->second.get();
  }
  OpeningScope opening(m_OpeningAB_, name);
  // Already opening further up: a cycle in the map. The caller up there opens it.
  if (!opening.entered()) return nullptr;
  if (const std::vector<std::string>* dependencies =
          RAssetMap::Singleton()->GetAllDependencies(name)) {
    for (const std::string& dependency : *dependencies) LoadLocalAB(dependency, true);
  }
  std::unique_ptr<engine::AssetBundle> bundle = engine::AssetBundle::LoadFromFile(location);
  engine::AssetBundle* opened = bundle.get();
  if (bundle) m_LocalABDict.emplace(name, std::move(bundle));
  LogManager::Log("LoadLocalAB=" + location);
  return opened;
}

engine::Ref<engine::Object> RBundleManager::LoadResourceFromLocalAB(
    engine::AssetBundle* ab, const std::string& resourceName) {
  if (ab == nullptr) return nullptr;
  try {
    return ab->LoadAsset(PathUtils::GetFileNameFormURL(resourceName, true));
  } catch (const std::exception& e) {
    LogManager::LogException(e);
    return nullptr;
  }
}
