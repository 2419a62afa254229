#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "engine/ui/font.h"

namespace engine {

// A font file read with FreeType; advances are those of the unhinted outlines at a pixel size,
// rounded to whole pixels, and cached. Main thread only.
class FreeTypeFont final : public Font {
 public:
  // The CJK font of the Debian package fonts-wqy-microhei.
  static constexpr const char* kDefaultPath = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

  // Throws IOException when the file cannot be opened as a font.
  static std::shared_ptr<FreeTypeFont> Open(const std::string& path = kDefaultPath,
                                            int faceIndex = 0);
  ~FreeTypeFont() override;

  // Where the renderer finds the same face.
  const std::string& path() const { return path_; }
  int faceIndex() const { return faceIndex_; }

  void RequestCharactersInTexture(std::u16string_view text, int size) const override;
  // False for characters the face lacks and for sizes below 1.
  bool GetCharacterInfo(char16_t ch, int size, CharacterInfo& info) const override;

 private:
  struct Library;

  FreeTypeFont(std::unique_ptr<Library> library, std::string path, int faceIndex);
  // The advance, or -1 when the face has no glyph for the character.
  int Measure(char16_t ch, int size) const;

  std::unique_ptr<Library> library_;
  std::string path_;
  int faceIndex_;
  mutable std::map<std::pair<int, char16_t>, int> advances_;
};

}  // namespace engine
