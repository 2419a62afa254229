#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/net/http_request.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/texture.h"
#include "resources/RResource.h"

// Sprites by name, stored as small templates below "Prefabs/Textures/" that each carry one
// image, and pictures downloaded into raw images, at most one download per address in flight.
// Finished pictures are never reused: each call downloads again. Main thread only.
class RTexture : public RResource<RTexture> {
 public:
  using Callback = std::function<void()>;

  // Empty (and logged) when there is no template of that name, or when the name is not a plain
  // name (empty, a path separator, "..", a control character), as names may come from the
  // server. Throws
  // engine::NullReferenceException for a template without an image.
  engine::Ref<engine::Sprite> LoadSprite(const std::string& name);

  // Downloads url into the image, resized to the image's size. Nothing happens, and neither
  // callback runs, for an empty url or one already downloading. A failed download or an empty
  // reply runs `failed`; a reply that is no picture still gives the image a blank texture and
  // runs `completed`. An image gone by then gets nothing. Both callbacks may be empty.
  void LoadFromUrl(const std::string& url, engine::RawImage* image, Callback failed = {},
                   Callback completed = {});
  // Ends the download of url, if one is in flight, without running its callbacks.
  void AbortDownLoad(const std::string& url);
  // Forgets the downloads in flight without ending them.
  void Clear();

 private:
  friend class TSingleton<RTexture>;
  RTexture() = default;

  void OnDownloaded(const std::string& url, engine::Ref<engine::RawImage> image,
                    std::span<const std::uint8_t> bytes, const Callback& failed,
                    const Callback& completed);
  // The texture an image shows; the image only holds a handle to it.
  void Show(engine::RawImage& image, std::unique_ptr<engine::Texture> texture);

  // An entry exists exactly while its download is running.
  std::map<std::string, std::shared_ptr<engine::HttpRequest>> mDownLoadingTexture;
  // Each downloaded texture lives until its image shows another or is gone.
  std::unordered_map<engine::ObjectId, std::unique_ptr<engine::Texture>> m_ShownTextures_;
};
