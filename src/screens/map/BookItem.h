#pragma once

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/clone_map.h"
#include "engine/scene/object.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/text.h"
#include "engine/ui/texture.h"
#include "ui/Content.h"

// One book of the begin-read window: its cover, downloaded into `image`, and its name. A new
// cover address puts the "loading" picture up until the download arrives; the same address
// again downloads nothing.
class BookItem : public Content {
 public:
  inline static const std::string kLoadingSprite = "loading";

  BookItem() = default;
  // Authored state only: the copy has shown no cover yet.
  BookItem(const BookItem& other) : Content(other), image(other.image), text(other.text) {}

  // param: (the calling window, the MessageData::MapDataJsonTypes::Book to show).
  void SetContent(const std::vector<std::any>& param) override;

  std::unique_ptr<engine::Component> Clone() const override;
  void RemapReferences(const engine::CloneMap& map) override;

  // Authored.
  engine::Ref<engine::RawImage> image;
  engine::Ref<engine::Text> text;
  // The cover address shown now; empty before the first one.
  std::string strUrl;

 private:
  // Failures are ignored: the image then keeps what it showed.
  void ShowLoading();

  // Named "loading", made from the loading sprite's picture (none when the sprite has none);
  // lives with the item, and the image only holds a handle to it.
  std::unique_ptr<engine::Texture> m_LoadingTexture_;
};

// `value` with one line feed placed for the text element's font, size and width, so that a
// bracket or a punctuation mark does not start a line alone; unchanged when the element has no
// font to measure with.
std::string LineFittedText(const engine::Text& element, const std::string& value);
