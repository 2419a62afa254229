/*
 * Fills a book cell with a cover and a fitted name, and avoids downloading a cover it already
 * shows. SetContent compares the new address with strUrl; on a change ShowLoading puts up the
 * placeholder before the download starts, so a cover that arrives at once is not painted over. The
 * name is set on each call through LineFittedText.
 */
#include "screens/map/BookItem.h"

#include <exception>

#include "engine/ui/rect_transform.h"
#include "net/MessageData.h"
#include "resources/RTexture.h"
#include "util/StringUtils.h"

void BookItem::SetContent(const std::vector<std::any>& param) {
  // Refers to the book inside param without copying it, so it holds for this call. A missing entry
  // or another type throws.
  const auto& book = std::any_cast<const MessageData::MapDataJsonTypes::Book&>(param.at(1));
  const std::string url = book.coverUrl.value_or("");
  if (url != strUrl) {
    ShowLoading();
    RTexture& textures = *RTexture::Singleton();
    textures.AbortDownLoad(url);
    textures.LoadFromUrl(url, image.get());
  }
  strUrl = url;
  // Outside the address test, since two books may share a cover but not a name.
  text->SetText(LineFittedText(*text, book.bookName.value_or("")));
}

// The cover shown before belongs to RTexture, which lets it go once this image shows its next
// download; only the loading texture is this item's own.
void BookItem::ShowLoading() {
  engine::RawImage* target = image.get();
  if (!target) return;
  try {
    engine::Ref<engine::Sprite> sprite = RTexture::Singleton()->LoadSprite(kLoadingSprite);
    std::shared_ptr<const engine::PixelData> pixels = sprite ? sprite->pixels() : nullptr;
    // Compares the pixel data by pointer: while the loading sprite keeps the same data, the
    // texture is built once and reused.
    if (!m_LoadingTexture_ || m_LoadingTexture_->pixels() != pixels) {
      m_LoadingTexture_ = std::make_unique<engine::Texture>(pixels);
      m_LoadingTexture_->SetName(kLoadingSprite);
    }
    target->SetTexture(m_LoadingTexture_.get());
  } catch (const std::exception&) {
    // The cover download below still runs.
  }
}

std::unique_ptr<engine::Component> BookItem::Clone() const {
  // The copy starts without a loading texture and makes its own when first needed, so the two
  // items never share one.
  return std::make_unique<BookItem>(*this);
}

void BookItem::RemapReferences(const engine::CloneMap& map) {
  Content::RemapReferences(map);
  image = map.Remap(image);
  text = map.Remap(text);
}

std::string LineFittedText(const engine::Text& element, const std::string& value) {
  std::shared_ptr<const engine::Font> font = element.font();
  engine::RectTransform* rect = element.rectTransform();
  // Without a font or a rectangle there is nothing to measure against.
  if (!font || !rect) return value;
  return StringUtils::GetTrueLineString(*font, element.fontSize(), rect->rect().width, value);
}
