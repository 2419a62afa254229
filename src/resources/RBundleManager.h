#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>

#include "core/TSingleton.h"
#include "engine/resources/asset.h"
#include "engine/resources/asset_bundle.h"
#include "engine/scene/object.h"

// Decides where every asset the module loads by path comes from: the asset bundle the asset map
// names, opened with the bundles it needs, or else the built-in resources. Open bundles stay
// cached until UnLoadResource. Main thread only.
class RBundleManager : public TSingleton<RBundleManager> {
 public:
  // Nothing to do: the cache exists from construction.
  void Init();
  // From the bundle when the map names one and it opens (no built-in fallback when the bundle
  // lacks the asset), else the built-in resource of that kind. A path that leaves the resource
  // root loads nothing and is logged.
  engine::Ref<engine::Object> LoadResource(const std::string& resourceFile,
                                           engine::AssetKind systemTypeInstance);
  // Closes every cached bundle; the assets taken from them die with them.
  void UnLoadResource();

 private:
  friend class TSingleton<RBundleManager>;
  // Also routes the asset references inside loaded data through LoadResource.
  RBundleManager();

  engine::AssetBundle* LoadLocalAB(const std::string& path, bool pathisab);
  engine::Ref<engine::Object> LoadResourceFromLocalAB(engine::AssetBundle* ab,
                                                      const std::string& resourceName);

  std::map<std::string, std::unique_ptr<engine::AssetBundle>> m_LocalABDict;
  // Bundles whose dependencies are being opened: a dependency cycle in the map ends here.
  std::set<std::string> m_OpeningAB_;
};
