#pragma once

#include <compare>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "engine/resources/pixel_data.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

// A face of a font file at a pixel size. Looking one up copies nothing; the cache keeps its own
// copy of a new key's path.
struct FontKey {
  std::string_view path;
  int faceIndex = 0;
  int pixelSize = 0;

  auto operator<=>(const FontKey&) const = default;
};

// The cache's own copy of a key.
struct KeptFontKey {
  std::string path;
  int faceIndex = 0;
  int pixelSize = 0;

  FontKey view() const { return {path, faceIndex, pixelSize}; }
};

// Orders kept keys and looked-up keys alike.
struct FontKeyOrder {
  using is_transparent = void;

  static FontKey ViewOf(const FontKey& key) { return key; }
  static FontKey ViewOf(const KeptFontKey& key) { return key.view(); }
  template <class A, class B>
  bool operator()(const A& a, const B& b) const {
    return ViewOf(a) < ViewOf(b);
  }
};

// A character drawn white on transparent, its coverage in alpha, in a box as high as its face's
// boxes whose top lies at the face's ascent above the baseline.
struct Glyph {
  std::shared_ptr<const PixelData> picture;
  int width = 0;
  int height = 0;
  // From the pen position to the box's left edge: 0, or less for ink left of the pen.
  int left = 0;
};

// Faces opened with SDL2_ttf and their glyphs, rendered on first use, unhinted like the outlines
// the text layout measured. Owns the faces and the glyph pictures; main thread only.
class GlyphCache {
 public:
  class Face {
   public:
    explicit Face(TTF_Font* font) : font_(font) {}
    ~Face();
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;

    // The height of every glyph's box.
    int boxHeight() const;
    // nullptr for characters the face lacks or cannot render (a line feed, half a surrogate
    // pair).
    const Glyph* Find(char16_t character);

   private:
    Glyph Render(char16_t character) const;

    TTF_Font* font_;
    // No picture for characters that cannot be drawn, so they are tried once.
    std::map<char16_t, Glyph> glyphs_;
  };

  GlyphCache();
  ~GlyphCache();
  GlyphCache(const GlyphCache&) = delete;
  GlyphCache& operator=(const GlyphCache&) = delete;

  // Lives as long as the cache; nullptr when the face cannot be opened, which is reported once
  // per file and face.
  Face* FaceOf(const FontKey& key);

 private:
  // Null for keys whose face could not be opened.
  std::map<KeptFontKey, std::unique_ptr<Face>, FontKeyOrder> faces_;
  std::set<std::pair<std::string, int>> reportedFiles_;
};

}  // namespace engine
