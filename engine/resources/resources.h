#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/resources/asset.h"
#include "engine/scene/object.h"

namespace engine {

// The built-in resources: files below the resource root, loaded by path without extension and
// by kind, decoded once and cached. The cache owns what it loaded (a template stays detached,
// never in the scene) until UnloadAll; callers hold Refs. Main thread only.
class Resources {
 public:
  // The folder (or "PACKAGE!folder") the paths are relative to; by default the application
  // data path + "/Resources".
  static std::string root();
  // The empty text restores the default. Drops nothing: call UnloadAll when switching.
  static void SetRoot(std::string root);
  // Files below `overlay` stand in front of those below `root` whenever `root` is the resource
  // root: what the build generates (pictures, sounds) over the packaged sources. Either may be a
  // "PACKAGE!folder"; the empty overlay removes it. Drops nothing.
  static void SetOverlay(std::string root, std::string overlay);
  // Where a path is looked for, first match wins: root()'s overlay, if any, then root().
  static std::vector<std::string> roots();

  // The asset of that kind at `path`, the first of the kind's extensions that exists; an empty
  // handle when there is none. A path that leaves the root and a file that does not decode are
  // logged and give an empty handle; nothing half-decoded is kept.
  static Ref<Object> Load(std::string_view path, AssetKind kind);
  template <class T>
  static Ref<T> Load(std::string_view path, AssetKind kind) {
    return Load(path, kind).template As<T>();
  }

  // Releases every cached asset and every adopted copy; their handles die.
  static void UnloadAll();

  // How asset references inside loaded data (a material's shader, an image's sprite) are
  // resolved: by default Load. The module routes them through its bundle decision.
  using Resolver = std::function<Ref<Object>(std::string_view path, AssetKind kind)>;
  // nullptr restores the default.
  static void SetResolver(Resolver resolver);
  static Ref<Object> Resolve(std::string_view path, AssetKind kind);

  // Keeps a copy that no scene object owns (an instantiated material) until UnloadAll.
  static Object* Adopt(std::unique_ptr<Object> copy);
};

// A copy of a loaded or live thing: of a GameObject, a new root of the scene at the original's
// world placement; of a component, a copy of its object, answering the copy's counterpart; of an
// Asset, a clone kept by Resources::Adopt. nullptr for anything else.
Object* InstantiateAsset(const Object& original);

}  // namespace engine
