/*
 * Collects the characters and pixel sizes the GUI has asked for and bakes them into one RGBA image
 * with a font per size. NoteText and FontFor only record needs and mark the atlas dirty; Build
 * does the work and clears the mark. Both sets only grow, so a rebuild keeps all earlier glyphs.
 */
#include "engine/gui/gui_font_atlas.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "engine/platform/log.h"

namespace engine {

GuiFontAtlas::GuiFontAtlas(std::string fontPath) : fontPath_(std::move(fontPath)) {
  for (std::size_t c = 0x20; c < 0x7f; ++c) characters_.set(c);
}

void GuiFontAtlas::NoteText(std::string_view text) {
  const char* at = text.data();
  const char* end = at + text.size();
  while (at < end) {
    unsigned int c = 0;
    int length = ImTextCharFromUtf8(&c, at, end);
    if (length <= 0) break;
    at += length;
    // The range test must come before test(c), which needs an index inside the set.
    if (c >= kCharacterCount || c < 0x20 || characters_.test(c)) continue;
    characters_.set(c);
    dirty_ = true;
  }
}

// Returns the nearest built size until the next Build adds the wanted one: asked for 20 with 14
// and 24 built, it gives 24. Null when nothing is built.
ImFont* GuiFontAtlas::FontFor(int pixels) {
  if (std::find(sizes_.begin(), sizes_.end(), pixels) == sizes_.end()) {
    sizes_.push_back(pixels);
    dirty_ = true;
  }
  ImFont* closest = nullptr;
  int closestDistance = 0;
  for (const auto& [size, font] : fonts_) {
    int distance = std::abs(size - pixels);
    if (closest && distance >= closestDistance) continue;
    closest = font;
    closestDistance = distance;
  }
  return closest;
}

bool GuiFontAtlas::LoadFontFile() {
  // The file is read once, even if that fails, and its bytes are kept for later rebuilds.
  if (!fontFileTried_) {
    fontFileTried_ = true;
    std::ifstream in(fontPath_, std::ios::binary);
    fontData_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (fontData_.empty())
      PlatformLog::Write(LogType::Warning, "the GUI font cannot be read: " + fontPath_ +
                                               "; only ASCII text will show");
  }
  return !fontData_.empty();
}

void GuiFontAtlas::Build(ImFontAtlas& atlas) {
  // Clearing destroys the atlas's fonts, so the pointers in fonts_ must go with them.
  atlas.Clear();
  fonts_.clear();
  if (sizes_.empty()) sizes_.push_back(14);
  ImFontGlyphRangesBuilder builder;
  for (std::size_t c = 0; c < kCharacterCount; ++c) {
    if (characters_.test(c)) builder.AddChar(static_cast<ImWchar>(c));
  }
  // The atlas keeps only a pointer to these ranges, so they must live until GetTexDataAsRGBA32 has
  // rasterised the glyphs.
  ImVector<ImWchar> ranges;
  builder.BuildRanges(&ranges);
  const bool haveFile = LoadFontFile();
  for (int size : sizes_) {
    ImFontConfig config;
    config.SizePixels = static_cast<float>(size);
    config.FontNo = 0;
    // The atlas must neither free nor keep a copy of the shared file data.
    config.FontDataOwnedByAtlas = false;
    ImFont* font =
        haveFile ? atlas.AddFontFromMemoryTTF(fontData_.data(), static_cast<int>(fontData_.size()),
                                              config.SizePixels, &config, ranges.Data)
                 : atlas.AddFontDefault(&config);
    fonts_[size] = font;
  }
  unsigned char* rgba = nullptr;
  int width = 0;
  int height = 0;
  atlas.GetTexDataAsRGBA32(&rgba, &width, &height);
  auto pixels = std::make_shared<PixelData>();
  pixels->width = width;
  pixels->height = height;
  pixels->rgba.assign(rgba, rgba + std::size_t(width) * height * 4);
  // The pixels now live with the renderer's copy; ImGui keeps only the glyph layout.
  atlas.ClearTexData();
  // The image's address serves as its texture id; pixels_ then keeps that object alive.
  atlas.SetTexID(reinterpret_cast<ImTextureID>(pixels.get()));
  pixels_ = std::move(pixels);
  dirty_ = false;
}

}  // namespace engine
