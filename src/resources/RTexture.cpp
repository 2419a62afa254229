#include "resources/RTexture.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/exceptions.h"
#include "engine/resources/decode_worker.h"
#include "engine/resources/picture_decoder.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "log/LogManager.h"
#include "net/NetWorkManager.h"
#include "resources/RPrefab.h"
#include "util/PathUtils.h"
#include "util/StringUtils.h"

namespace {

// A downloaded picture at the image's size, and why the bytes did not decode, if they did not.
struct SizedPicture {
  std::shared_ptr<const engine::PixelData> pixels;
  std::string problem;
};

// The texture starts as opaque black RGB of the image's size; a picture that decodes replaces
// it, with its alpha dropped as the format has none. Runs on the decode worker: logs nothing.
SizedPicture DecodeSized(const std::string& url, std::span<const std::uint8_t> bytes, int width,
                         int height) {
  engine::PixelData picture;
  std::string problem;
  try {
    picture = engine::DecodePicture(bytes, url);
  } catch (const engine::FormatException& e) {
    problem = e.what();
    picture = engine::PixelData{std::max(width, 0), std::max(height, 0), {}};
    picture.rgba.assign(static_cast<std::size_t>(picture.width) * picture.height * 4, 0);
  }
  for (std::size_t alpha = 3; alpha < picture.rgba.size(); alpha += 4) picture.rgba[alpha] = 255;
  return {std::make_shared<const engine::PixelData>(engine::ResizeBilinear(picture, width, height)),
          std::move(problem)};
}

// Names come from the server (item ids): only a bare name may become part of a resource path.
bool IsPlainName(const std::string& name) {
  return !name.empty() && name.find("..") == std::string::npos &&
         std::none_of(name.begin(), name.end(), [](char c) {
           const auto byte = static_cast<unsigned char>(c);
           return c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F;
         });
}

// The name as a log line may show it: control characters become '?'.
std::string Printable(std::string name) {
  std::replace_if(
      name.begin(), name.end(),
      [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }, '?');
  return name;
}

}  // namespace

engine::Ref<engine::Sprite> RTexture::LoadSprite(const std::string& name) {
  if (!IsPlainName(name)) {
    LogUtil::LogManager::LogError("load texture error! not a plain sprite name: \"" +
                                  Printable(name) + "\"");
    return nullptr;
  }
  engine::Ref<engine::GameObject> holder =
      Load(PathUtils::CombinePath(RPrefab::kPreFabTexturePath, name), engine::AssetKind::Template)
          .As<engine::GameObject>();
  if (!holder) {
    LogUtil::LogManager::LogError(StringUtils::LinkText(
        {"load texture error! can not find ", name, "in", RPrefab::kPreFabTexturePath}));
    return nullptr;
  }
  auto* image = holder->GetComponent<engine::Image>();
  if (image == nullptr)
    throw engine::NullReferenceException("the sprite template " + name + " has no image");
  return image->sprite();
}

void RTexture::LoadFromUrl(const std::string& url, engine::RawImage* image, Callback failed,
                           Callback completed) {
  if (url.empty() || mDownLoadingTexture.contains(url)) return;
  // Filled once the request exists, so its callbacks can tell an abort from a failure.
  auto self = std::make_shared<std::weak_ptr<engine::HttpRequest>>();
  auto aborted = [self] {
    std::shared_ptr<engine::HttpRequest> request = self->lock();
    return request && request->state() == engine::HttpRequestState::Aborted;
  };
  std::shared_ptr<engine::HttpRequest> request = NetWorkManager::Singleton()->HttpDownLoad(
      url,
      [this, aborted, target = engine::Ref<engine::RawImage>(image), failed, completed](
          const std::string& from, std::span<const std::uint8_t> bytes) {
        if (!aborted()) OnDownloaded(from, target, bytes, failed, completed);
      },
      [this, aborted, failed](const std::string& from) {
        if (aborted()) return;
        mDownLoadingTexture.erase(from);
        if (failed) failed();
      },
      nullptr);
  *self = request;
  mDownLoadingTexture[url] = std::move(request);
}

void RTexture::AbortDownLoad(const std::string& url) {
  auto entry = mDownLoadingTexture.find(url);
  if (entry == mDownLoadingTexture.end()) return;
  entry->second->Abort();
  mDownLoadingTexture.erase(entry);
}

void RTexture::Clear() {
  mDownLoadingTexture.clear();
}

void RTexture::OnDownloaded(const std::string& url, engine::Ref<engine::RawImage> image,
                            std::span<const std::uint8_t> bytes, const Callback& failed,
                            const Callback& completed) {
  mDownLoadingTexture.erase(url);
  if (bytes.empty()) {
    if (failed) failed();
    return;
  }
  if (!image) return;
  engine::RectTransform* rect = image->rectTransform();
  const int width = rect ? static_cast<int>(rect->sizeDelta().x) : 0;
  const int height = rect ? static_cast<int>(rect->sizeDelta().y) : 0;
  // Decoded off the main thread, so a large cover never freezes a frame; the image may be gone
  // by the time the picture is ready.
  engine::DecodeWorker::Instance().Post<SizedPicture>(
      [url, encoded = std::vector<std::uint8_t>(bytes.begin(), bytes.end()), width, height] {
        return DecodeSized(url, encoded, width, height);
      },
      [this, image, completed](SizedPicture sized) {
        if (!sized.problem.empty()) LogUtil::LogManager::LogWarning(sized.problem);
        if (!image) return;
        Show(*image, std::make_unique<engine::Texture>(std::move(sized.pixels)));
        if (completed) completed();
      });
}

void RTexture::Show(engine::RawImage& image, std::unique_ptr<engine::Texture> texture) {
  std::erase_if(m_ShownTextures_,
                [](const auto& shown) { return !engine::Object::Resolve(shown.first); });
  image.SetTexture(texture.get());
  m_ShownTextures_[image.objectId()] = std::move(texture);
}
