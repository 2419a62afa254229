/*
 * Measures character advances with FreeType and keeps them by size and character. Open acquires
 * the library and the face before it constructs the font, so a font object holds both handles from
 * the start. Requests and single lookups share one cache, which calls Measure on a miss. All sizes
 * use the same face, so its current pixel size is shared state that Measure has to track.
 */
#include "engine/ui/freetype_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>

#include "engine/platform/exceptions.h"

namespace engine {

struct FreeTypeFont::Library {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  int pixelSize = 0;

  // The face goes first, because FT_Done_FreeType destroys the faces the library still owns.
  // Either handle may be null when Open throws partway.
  ~Library() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

std::shared_ptr<FreeTypeFont> FreeTypeFont::Open(const std::string& path, int faceIndex) {
  auto library = std::make_unique<Library>();
  if (FT_Init_FreeType(&library->library) != 0) {
    throw IOException("FreeType could not start");
  }
  if (FT_New_Face(library->library, path.c_str(), faceIndex, &library->face) != 0) {
    throw IOException("not a readable font: " + path + " (face " + std::to_string(faceIndex) + ")");
  }
  return std::shared_ptr<FreeTypeFont>(new FreeTypeFont(std::move(library), path, faceIndex));
}

FreeTypeFont::FreeTypeFont(std::unique_ptr<Library> library, std::string path, int faceIndex)
    : library_(std::move(library)), path_(std::move(path)), faceIndex_(faceIndex) {}

FreeTypeFont::~FreeTypeFont() = default;

void FreeTypeFont::RequestCharactersInTexture(std::u16string_view text, int size) const {
  CharacterInfo info;
  for (char16_t ch : text) GetCharacterInfo(ch, size, info);
}

bool FreeTypeFont::GetCharacterInfo(char16_t ch, int size, CharacterInfo& info) const {
  if (size < 1) return false;
  // Failures are cached too, as -1, so a missing glyph is searched for once per size.
  auto [it, inserted] = advances_.try_emplace({size, ch}, 0);
  if (inserted) it->second = Measure(ch, size);
  if (it->second < 0) return false;
  info.advance = it->second;
  return true;
}

int FreeTypeFont::Measure(char16_t ch, int size) const {
  FT_Face face = library_->face;
  FT_UInt glyph = FT_Get_Char_Index(face, ch);
  if (glyph == 0) return -1;
  if (library_->pixelSize != size) {
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size)) != 0) return -1;
    library_->pixelSize = size;
  }
  if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return -1;
  // The advance is in 1/64 pixel: 808 / 64 = 12.625, which rounds to 13.
  return static_cast<int>(std::lround(static_cast<double>(face->glyph->advance.x) / 64.0));
}

}  // namespace engine
