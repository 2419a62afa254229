/*
 * Opens font faces and renders their characters to white RGBA pictures on first use. FaceOf looks
 * up or opens a face, and the face's Find looks up or renders a glyph. Both keep failures as empty
 * entries, so a missing font or character costs one attempt.
 */
#include "engine/render/glyph_cache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>

#include "engine/platform/exceptions.h"
#include "engine/platform/log.h"

namespace engine {

GlyphCache::Face::~Face() {
  TTF_CloseFont(font_);
}

int GlyphCache::Face::boxHeight() const {
  return TTF_FontHeight(font_);
}

const Glyph* GlyphCache::Face::Find(char16_t character) {
  // One lookup both finds and reserves the entry. Map entries do not move, so returned pointers
  // stay valid as more glyphs are added.
  auto [it, inserted] = glyphs_.try_emplace(character);
  if (inserted) it->second = Render(character);
  return it->second.picture ? &it->second : nullptr;
}

Glyph GlyphCache::Face::Render(char16_t character) const {
  if (!TTF_GlyphIsProvided32(font_, character)) return {};
  int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
  if (TTF_GlyphMetrics32(font_, character, &minX, &maxX, &minY, &maxY, &advance) != 0) return {};
  SDL_Surface* drawn = TTF_RenderGlyph32_Blended(font_, character, SDL_Color{255, 255, 255, 255});
  if (!drawn) return {};
  auto picture = std::make_shared<PixelData>();
  picture->width = drawn->w;
  picture->height = drawn->h;
  picture->rgba.resize(std::size_t(drawn->w) * drawn->h * 4);
  // SDL may pad the rows of its surface, hence its own pitch; the target rows are packed at four
  // bytes a pixel.
  const bool converted =
      SDL_ConvertPixels(drawn->w, drawn->h, drawn->format->format, drawn->pixels, drawn->pitch,
                        SDL_PIXELFORMAT_RGBA32, picture->rgba.data(), drawn->w * 4) == 0;
  SDL_FreeSurface(drawn);
  if (!converted) return {};
  // Read before the return moves `picture` away, which leaves it null.
  const int width = picture->width;
  const int height = picture->height;
  // A minX of -2 gives -2, and a minX of 3 gives 0.
  return {std::move(picture), width, height, std::min(minX, 0)};
}

GlyphCache::GlyphCache() {
  // Counted by SDL2_ttf: each cache holds one start.
  if (TTF_Init() != 0) {
    throw InvalidOperationException(std::string("SDL2_ttf cannot start: ") + TTF_GetError());
  }
}

GlyphCache::~GlyphCache() {
  // Fonts must be closed while SDL2_ttf still runs; left to member destruction, they would close
  // after TTF_Quit.
  faces_.clear();
  TTF_Quit();
}

GlyphCache::Face* GlyphCache::FaceOf(const FontKey& key) {
  if (auto found = faces_.find(key); found != faces_.end()) return found->second.get();
  // The entry is made before the font is opened, so a failure leaves a null that later lookups
  // return without trying the file again.
  auto& face = faces_[KeptFontKey{std::string(key.path), key.faceIndex, key.pixelSize}];
  const std::string path(key.path);
  TTF_Font* font = TTF_OpenFontIndex(path.c_str(), key.pixelSize, key.faceIndex);
  if (!font) {
    // The size is not part of this record: a file that fails at sizes 12 and 20 is logged once.
    if (reportedFiles_.emplace(path, key.faceIndex).second) {
      PlatformLog::Write(LogType::Warning, "texts in the font " + path + " (face " +
                                               std::to_string(key.faceIndex) +
                                               ") are not drawn: " + TTF_GetError());
    }
    return nullptr;
  }
  TTF_SetFontHinting(font, TTF_HINTING_NONE);
  face = std::make_unique<Face>(font);
  return face.get();
}

}  // namespace engine
