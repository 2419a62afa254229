#pragma once

// Sections: located failures · persistent listeners · PrefabLinker · AuthoredFields · templates.

#include <array>
#include <cstddef>
#include <functional>
#include <list>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/resources/asset.h"
#include "engine/scene/game_object.h"
#include "engine/scene/math.h"
#include "engine/scene/object.h"

namespace engine {

// ---- located failures ---------------------------------------------------------------------------

// Throws FormatException "<source>: <pointer>: <what>"; the pointer is a JSON pointer into the
// file ("/" for the document itself).
[[noreturn]] void ThrowAuthoredError(std::string_view source, std::string_view pointer,
                                     std::string_view what);

// ---- persistent listeners -----------------------------------------------------------------------

// A listener stored with a template: call `action` of the `component` on the object at `target`.
// Whoever owns the event binds it; the read has already checked that target and component exist.
struct PersistentListener {
  std::string target;  // relative to the template's root; "" is the root
  std::string component;
  std::string action;
  nlohmann::json argument;  // null when the action takes none
  std::string pointer;      // where it was authored, for reports
};

// ---- PrefabLinker -------------------------------------------------------------------------------

class PrefabLinker;
// Steps that need the whole tree (references, listeners); run in order once it is built, each
// may add more.
using PrefabLinkSteps = std::vector<std::function<void(const PrefabLinker&)>>;

// Resolves paths relative to the root of a template that has been completely read.
class PrefabLinker {
 public:
  PrefabLinker(GameObject& root, std::string source) : root_(root), source_(std::move(source)) {}

  GameObject& root() const { return root_; }
  // "" is the root, "a/b" a descendant by names; failures name `pointer`.
  GameObject& ObjectAt(std::string_view path, std::string_view pointer) const;
  // A component of a registered type on the object at `path`.
  Component& ComponentAt(std::string_view path, std::string_view typeName,
                         std::string_view pointer) const;
  // The object itself for T = GameObject, else its first component of type T.
  template <class T>
  T& At(std::string_view path, std::string_view pointer) const;

  [[noreturn]] void Fail(std::string_view pointer, std::string_view what) const {
    ThrowAuthoredError(source_, pointer, what);
  }

 private:
  GameObject& root_;
  std::string source_;
};

// ---- AuthoredFields -----------------------------------------------------------------------------

// The authored fields of one JSON object: typed reads with defaults, where an absent key or null
// gives the default and a value of the wrong kind fails with its location. Keys nobody read are
// refused by RejectUnread, so a misspelt field is reported rather than ignored. Lives only
// during the read of one file; the JSON it views must outlive it.
class AuthoredFields {
 public:
  // `links` collects the steps that run once the tree exists; nullptr outside a template.
  AuthoredFields(const nlohmann::json& object, std::string source, std::string pointer,
                 PrefabLinkSteps* links);
  AuthoredFields(const AuthoredFields&) = delete;
  AuthoredFields& operator=(const AuthoredFields&) = delete;

  bool Bool(std::string_view key, bool fallback);
  int Int(std::string_view key, int fallback);
  float Float(std::string_view key, float fallback);
  std::string String(std::string_view key, std::string fallback);
  // [x, y], [x, y, z], [r, g, b] or [r, g, b, a] (channels in [0, 1]).
  Vector2 Vec2(std::string_view key, Vector2 fallback);
  Vector3 Vec3(std::string_view key, Vector3 fallback);
  Color Colour(std::string_view key, Color fallback);
  std::vector<std::string> Strings(std::string_view key);
  // A map of names to numbers, as authored.
  std::vector<std::pair<std::string, float>> NamedFloats(std::string_view key);

  // A nested object's fields, owned by this one and checked with it; nullptr when absent.
  AuthoredFields* Nested(std::string_view key);
  // An array of objects.
  std::vector<AuthoredFields*> NestedList(std::string_view key);
  // An object of named objects, in the names' order.
  std::vector<std::pair<std::string, AuthoredFields*>> NestedMap(std::string_view key);

  // The asset at the resource path the field holds, loaded through Resources::Resolve; empty
  // when the field is absent. A path that names no such asset fails.
  Ref<Object> LoadedAsset(std::string_view key, AssetKind kind);
  // The same, also failing for an asset of another type than T.
  template <class T>
  Ref<T> LoadedAsset(std::string_view key, AssetKind kind);

  // Points `slot` at the object the field's path names (or its component of type T), once the
  // tree is built. Only in templates. `slot` must be a field of the component being read, which
  // the tree owns until the read is over.
  template <class T>
  void Reference(std::string_view key, Ref<T>& slot);
  // An array of {"target", "component", "action", "argument"}; targets and components are
  // checked once the tree is built.
  std::vector<PersistentListener> Listeners(std::string_view key);
  // Runs `step` once the tree is built. Only in templates.
  void AfterTree(std::function<void(const PrefabLinker&)> step);

  // The raw value, counted as read; nullptr when absent or null.
  const nlohmann::json* Raw(std::string_view key);
  const std::string& source() const { return source_; }
  std::string PointerOf(std::string_view key) const;
  [[noreturn]] void Fail(std::string_view key, std::string_view what) const;
  // Fails on the first key (here or in a nested object) that was not read and is not `ignored`.
  void RejectUnread(std::initializer_list<std::string_view> ignored = {}) const;

 private:
  template <class Check>
  const nlohmann::json* Typed(std::string_view key, Check isKind, const char* kindName);
  std::vector<float> Numbers(std::string_view key, std::size_t minCount, std::size_t maxCount);
  // The resolved asset and its path; an empty handle when the field is absent.
  std::pair<Ref<Object>, std::string> ResolveAsset(std::string_view key, AssetKind kind);

  const nlohmann::json& object_;
  std::string source_;
  std::string pointer_;
  PrefabLinkSteps* links_;
  std::set<std::string, std::less<>> read_;
  std::list<AuthoredFields> nested_;  // stable addresses for Nested()
};

// ---- templates ----------------------------------------------------------------------------------

// The registered name of a component type, for reports; a generic phrase when unregistered.
std::string ComponentTypeNameFor(const std::type_info& type);

template <class T>
T& PrefabLinker::At(std::string_view path, std::string_view pointer) const {
  GameObject& object = ObjectAt(path, pointer);
  if constexpr (std::is_same_v<T, GameObject>) {
    return object;
  } else {
    static_assert(std::is_base_of_v<Component, T>, "a reference names an object or a component");
    T* component = object.GetComponent<T>();
    if (!component) {
      Fail(pointer, "'" + std::string(path) + "' has no " + ComponentTypeNameFor(typeid(T)));
    }
    return *component;
  }
}

template <class T>
Ref<T> AuthoredFields::LoadedAsset(std::string_view key, AssetKind kind) {
  auto [asset, path] = ResolveAsset(key, kind);
  if (!asset) return nullptr;
  Ref<T> typed = asset.template As<T>();
  if (!typed) Fail(key, "'" + path + "' is not a " + AssetKindName(kind));
  return typed;
}

template <class T>
void AuthoredFields::Reference(std::string_view key, Ref<T>& slot) {
  const nlohmann::json* value = Raw(key);
  if (!value) return;
  if (!value->is_string()) Fail(key, "expected an object path");
  AfterTree([&slot, path = value->get<std::string>(),
             at = PointerOf(key)](const PrefabLinker& linker) { slot = &linker.At<T>(path, at); });
}

// A field holding one of the given names, read as its enum value; absent gives the fallback, any
// other text fails with the names that were expected.
template <class Enum, std::size_t N>
Enum EnumField(AuthoredFields& fields, std::string_view key, Enum fallback,
               const std::array<std::pair<const char*, Enum>, N>& names) {
  const nlohmann::json* value = fields.Raw(key);
  if (!value) return fallback;
  if (value->is_string()) {
    for (const auto& [name, choice] : names) {
      if (value->get<std::string>() == name) return choice;
    }
  }
  std::string expected;
  for (const auto& [name, choice] : names)
    expected += expected.empty() ? name : std::string(", ") + name;
  fields.Fail(key, "expected one of " + expected);
}

}  // namespace engine
