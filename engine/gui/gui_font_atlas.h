#pragma once

#include <bitset>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/texture.h"

struct ImFont;
struct ImFontAtlas;

namespace engine {

// The GUI's glyphs: the CJK font rasterised at every size asked for, holding only the
// characters the GUI has drawn (and printable ASCII), so any Chinese text can show without
// rasterising the whole font. New characters and sizes are added by the next Build, which runs
// between frames; until then the closest size stands in and a new character draws as "?".
class GuiFontAtlas {
 public:
  explicit GuiFontAtlas(std::string fontPath);

  // Notes the characters of a UTF-8 text.
  void NoteText(std::string_view text);
  // The built font closest to this size, noting the size for the next build; nullptr before
  // the first build.
  ImFont* FontFor(int pixels);
  bool needsBuild() const { return dirty_; }
  // Rebuilds `atlas` with the noted characters and sizes. Without the font file ImGui's own
  // ASCII font is used, after a warning.
  void Build(ImFontAtlas& atlas);
  // The atlas as RGBA pixels (white glyphs with alpha), replaced by every build.
  const std::shared_ptr<const PixelData>& pixels() const { return pixels_; }

 private:
  static constexpr std::size_t kCharacterCount = 0x10000;

  bool LoadFontFile();

  std::string fontPath_;
  std::vector<unsigned char> fontData_;
  bool fontFileTried_ = false;
  std::bitset<kCharacterCount> characters_;
  // Keyed by size; the fonts belong to the ImGui atlas and die with its next build.
  std::map<int, ImFont*> fonts_;
  std::vector<int> sizes_;
  bool dirty_ = true;
  std::shared_ptr<const PixelData> pixels_;
};

}  // namespace engine
