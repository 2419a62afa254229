// readingmap-art --svg FILE --raw FILE --out FILE
//
// Finishes one picture of the art pipeline: `raw` is the PNG rsvg-convert made from `svg`. When
// the SVG's root element carries data-border="LEFT BOTTOM RIGHT TOP" (pixels), the border is
// checked against the picture's size and written into the PNG as text the sprite decoder reads;
// the result goes to `out`, replaced whole so a failed run never leaves half a picture.

#include <pugixml.hpp>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "engine/platform/exceptions.h"
#include "engine/resources/picture_decoder.h"
#include "engine/resources/png_text.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

constexpr const char* kUsage = "usage: readingmap-art --svg FILE --raw FILE --out FILE\n";

Bytes ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw engine::IOException("cannot read " + path.string());
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteWhole(const fs::path& path, const Bytes& bytes) {
  fs::create_directories(path.parent_path());
  fs::path partial = path.parent_path() / ("." + path.filename().string() + ".tmp");
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) throw engine::IOException("cannot write " + partial.string());
  }
  fs::rename(partial, path);
}

// The root's data-border attribute; empty when it has none.
std::string BorderOf(const fs::path& svg) {
  pugi::xml_document document;
  pugi::xml_parse_result parsed = document.load_file(svg.c_str());
  if (!parsed) {
    throw engine::FormatException(svg.string() + ": not an SVG file: " + parsed.description());
  }
  pugi::xml_node root = document.document_element();
  if (std::string(root.name()) != "svg") {
    throw engine::FormatException(svg.string() + ": the root element is not <svg>");
  }
  return root.attribute("data-border").as_string();
}

Bytes Finish(const fs::path& svg, const fs::path& raw) {
  Bytes png = ReadBytes(raw);
  const std::string border = BorderOf(svg);
  if (border.empty()) return png;
  engine::PictureHeader header = engine::ReadPictureHeader(png, raw.string());
  engine::ParseSpriteBorder(border, header.width, header.height, svg.string());
  return engine::WithPngText(png, engine::kSpriteBorderKeyword, border, raw.string());
}

}  // namespace

int main(int argc, char** argv) {
  std::map<std::string, std::string> options;
  for (int i = 1; i + 1 < argc; i += 2) options[argv[i]] = argv[i + 1];
  if (argc != 7 || !options.contains("--svg") || !options.contains("--raw") ||
      !options.contains("--out")) {
    std::cerr << kUsage;
    return 2;
  }
  try {
    WriteWhole(options["--out"], Finish(options["--svg"], options["--raw"]));
  } catch (const std::exception& e) {
    std::cerr << "readingmap-art: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
