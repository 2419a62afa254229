#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/resources/resources.h"
#include "engine/ui/texture.h"
#include "engine/widgets/skeleton.h"

// A closed book, 120 x 90 around the root, with a 120 x 20 lid hinged at the body's top-left
// corner (bone "lid" at (-60, 45)). Animation "1" (1 s) turns the lid up to 30 degrees easing
// out and switches it to its open picture at 0.5 s; "2" (0.5 s) lifts it by 10 and hides the
// body from 0.25 s.
inline constexpr std::string_view kBookSkeleton = R"({
  "bones": [{"name": "lid", "parent": "root", "x": -60, "y": 45},
            {"name": "root"}],
  "slots": [{"name": "body", "bone": "root", "attachment": "body"},
            {"name": "lid", "bone": "lid", "attachment": "lidClosed"}],
  "attachments": {
    "body": {"sprite": "Parts/body", "width": 120, "height": 90},
    "lidClosed": {"sprite": "Parts/lidClosed", "x": 60, "y": 10, "width": 120, "height": 20},
    "lidOpen": {"sprite": "Parts/lidOpen", "x": 60, "y": 10, "width": 120, "height": 20}},
  "animations": {
    "1": {"duration": 1.0,
          "bones": {"lid": {"rotate": [{"time": 0, "value": 0},
                                       {"time": 1, "value": 30, "ease": "OutQuad"}]}},
          "slots": {"lid": {"attachment": [{"time": 0.5, "name": "lidOpen"}]}}},
    "2": {"duration": 0.5,
          "bones": {"lid": {"translate": [{"time": 0, "x": 0, "y": 0},
                                          {"time": 0.5, "x": 0, "y": 10}]}},
          "slots": {"body": {"attachment": [{"time": 0.25, "name": null}]}}}}
})";

// Serves the book's parts as sprites of one colour each (body blue, closed lid red, open lid
// green) through the resource resolver while it lives; nothing else resolves.
class BookSprites {
 public:
  BookSprites() {
    Add("Parts/body", {40, 90, 220, 255});
    Add("Parts/lidClosed", {220, 40, 40, 255});
    Add("Parts/lidOpen", {40, 200, 60, 255});
    engine::Resources::SetResolver([this](std::string_view path, engine::AssetKind kind) {
      auto found = sprites_.find(std::string(path));
      if (kind != engine::AssetKind::Sprite || found == sprites_.end())
        return engine::Ref<engine::Object>();
      return engine::Ref<engine::Object>(found->second.get());
    });
  }
  ~BookSprites() { engine::Resources::SetResolver(nullptr); }
  BookSprites(const BookSprites&) = delete;
  BookSprites& operator=(const BookSprites&) = delete;

 private:
  void Add(const std::string& path, engine::Color32 color) {
    auto pixels = std::make_shared<engine::PixelData>();
    pixels->width = 4;
    pixels->height = 4;
    for (int i = 0; i < 16; ++i)
      pixels->rgba.insert(pixels->rgba.end(), {color.r, color.g, color.b, color.a});
    sprites_[path] = std::make_unique<engine::Sprite>(pixels);
  }

  std::map<std::string, std::unique_ptr<engine::Sprite>> sprites_;
};

// The skeleton in `json`, read as the file `source`.
inline std::unique_ptr<engine::Skeleton> ReadSkeleton(
    std::string_view json, std::string_view source = "Prefabs/Animation/Skeletons/book.skel") {
  return engine::Skeleton::Read({reinterpret_cast<const std::uint8_t*>(json.data()), json.size()},
                                source);
}
