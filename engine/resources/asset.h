#pragma once

#include <memory>
#include <string>
#include <utility>

#include "engine/scene/object.h"

namespace engine {

// What a load asks for. A template is a detached GameObject tree; the others are Assets.
enum class AssetKind { Template, Sprite, Texture, AudioClip, Material, Shader, Skeleton };

// "Template", "Sprite", ...
const char* AssetKindName(AssetKind kind);

// Base of the loaded things that are not scene objects (materials, shaders, pictures, clips).
// Owned by whoever loaded it (the resource cache, an open bundle); everything else holds a
// Ref, which dies when the owner unloads it.
class Asset : public Object {
 public:
  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  // A copy owned by the caller, with a new identity.
  virtual std::unique_ptr<Asset> CloneAsset() const = 0;

 protected:
  Asset() = default;
  Asset(const Asset&) = default;

 private:
  std::string name_;
};

// Implements CloneAsset with Derived's copy constructor.
template <class Derived>
class CloneableAsset : public Asset {
 public:
  std::unique_ptr<Asset> CloneAsset() const override {
    return std::make_unique<Derived>(static_cast<const Derived&>(*this));
  }
};

}  // namespace engine
