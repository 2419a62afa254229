/*
 * Checks decoding of PNG and JPEG pictures, the refusal of bad ones, bilinear resizing, and
 * loading through Resources. Inputs are either encoded here with SDL_image or put together byte by
 * byte, where only a declared size matters. Tables drive the refusals and the resizes.
 * DecodePicture reports a bad picture by throwing, whereas Resources::Load turns the same failure
 * into an empty result.
 */
#include "engine/resources/picture_decoder.h"
#include "engine/ui/texture.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/platform/exceptions.h"
#include "engine/resources/png_text.h"
#include "engine/resources/resources.h"
#include "support/engine_fixture.h"
#include "support/temp_dir.h"

namespace {

using engine::DecodePicture;
using engine::PictureFormat;
using engine::PictureLimits;
using engine::PixelData;
using Bytes = std::vector<std::uint8_t>;
using testing::HasSubstr;

enum class Encoding { Png, Jpeg };

// Encodes with SDL_image's writers, the same libraries the decoder reads with.
Bytes Encode(const PixelData& picture, Encoding encoding) {
  // The surface borrows the pixels without copying them, so `picture` must outlive it. The
  // const_cast is there because SDL takes a mutable pointer. RGBA32 means bytes in the order R, G,
  // B, A on either endianness.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<std::uint8_t*>(picture.rgba.data()), picture.width, picture.height, 32,
      picture.width * 4, SDL_PIXELFORMAT_RGBA32);
  // One mebibyte of room, which the encoded picture must fit into; the unused rest is cut off
  // below.
  Bytes buffer(1 << 20);
  SDL_RWops* stream = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
  // The 0 leaves the stream open after saving, so that its position can still be read.
  int failed = encoding == Encoding::Png ? IMG_SavePNG_RW(surface, stream, 0)
                                         : IMG_SaveJPG_RW(surface, stream, 0, 95);
  // The stream position is the number of bytes written.
  buffer.resize(static_cast<std::size_t>(SDL_RWtell(stream)));
  SDL_RWclose(stream);
  SDL_FreeSurface(surface);
  // ASSERT_EQ cannot be used here, since it returns without a value and this function must return
  // one.
  EXPECT_EQ(failed, 0) << SDL_GetError();
  return buffer;
}

PixelData Solid(int width, int height, std::array<std::uint8_t, 4> rgba) {
  PixelData picture{width, height, {}};
  for (int i = 0; i < width * height; ++i)
    picture.rgba.insert(picture.rgba.end(), rgba.begin(), rgba.end());
  return picture;
}

// Six distinct pixels, alpha included.
PixelData Checker() {
  // Two rows of three pixels, four bytes each. Partly transparent pixels with full colour values
  // would show if colours were scaled by alpha on the way.
  return {3, 2, {255, 0,  0,  255, 0,   255, 0,   128, 0, 0, 255, 0,
                 10,  20, 30, 40,  250, 240, 230, 220, 1, 2, 3,   4}};
}

Bytes Text(std::string_view text) {
  return Bytes(text.begin(), text.end());
}

// Most significant byte first, as PNG wants it: 30000 is 0x7530 and becomes 00 00 75 30.
void AppendBigEndian32(Bytes& bytes, std::uint32_t value) {
  for (int shift : {24, 16, 8, 0}) bytes.push_back(static_cast<std::uint8_t>(value >> shift));
}

// A 70-byte PNG: signature, an IHDR chunk declaring the size, then a short IDAT chunk. Only the
// header is ever read from it, so the checksums stay zero.
Bytes PngClaiming(std::uint32_t width, std::uint32_t height) {
  Bytes bytes = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  // Length of the IHDR data: four bytes of width, four of height and the five that follow.
  AppendBigEndian32(bytes, 13);
  bytes.insert(bytes.end(), {'I', 'H', 'D', 'R'});
  AppendBigEndian32(bytes, width);
  AppendBigEndian32(bytes, height);
  // Eight bits per channel, colour type 6 (RGBA), then the default compression and filter methods
  // and no interlacing.
  bytes.insert(bytes.end(), {8, 6, 0, 0, 0});
  // Stands in the place of the IHDR checksum.
  AppendBigEndian32(bytes, 0);
  AppendBigEndian32(bytes, 25);
  bytes.insert(bytes.end(), {'I', 'D', 'A', 'T'});
  bytes.insert(bytes.end(), 25, 0x78);
  AppendBigEndian32(bytes, 0);
  return bytes;
}

// SOI, then a baseline frame header declaring the size, then the end marker.
Bytes JpegClaiming(std::uint16_t width, std::uint16_t height) {
  // The length 0x000B is 11 bytes and counts itself: two for the length, one for the precision of
  // 8, four for the size, one for the component count and three for that component.
  Bytes bytes = {0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x0B, 8};
  // JPEG stores the height before the width, the reverse of PNG.
  bytes.insert(
      bytes.end(),
      {static_cast<std::uint8_t>(height >> 8), static_cast<std::uint8_t>(height),
       static_cast<std::uint8_t>(width >> 8), static_cast<std::uint8_t>(width), 1, 1, 0x11, 0});
  bytes.insert(bytes.end(), {0xFF, 0xD9});
  return bytes;
}

// Flips bits from byte 41 (8 + 25 + 8) up to the closing 12-byte IEND chunk. Signature and header
// stay intact, so the format and size are still accepted and the failure has to come from decoding
// the pixels.
Bytes CorruptedPng() {
  Bytes png = Encode(Checker(), Encoding::Png);
  // The compressed pixels: past the signature, IHDR and the IDAT chunk's own header.
  for (std::size_t i = 8 + 25 + 8; i < png.size() - 12; ++i) png[i] ^= 0x5A;
  return png;
}

// A picture whose scan data dominates its headers, so a cut lands in the pixels.
PixelData Noise(int size) {
  // Values repeat only slowly and compress badly, while alpha stays 255. The first pixel is 0,
  // 138, 25, 255, as 7919 % 251 is 138 and twice that wraps to 25. At size 64, the largest used,
  // the product still fits an int.
  PixelData picture{size, size, {}};
  for (int i = 0; i < size * size * 4; ++i) {
    picture.rgba.push_back(i % 4 == 3 ? 255 : static_cast<std::uint8_t>((i * 7919) % 251));
  }
  return picture;
}

// `keep` is the fraction to keep, from 0 to 1, rounded down to whole bytes. The argument is taken
// by value, so the caller's bytes stay whole.
Bytes Truncated(Bytes bytes, double keep) {
  bytes.resize(static_cast<std::size_t>(static_cast<double>(bytes.size()) * keep));
  return bytes;
}

// `count` must not exceed the size, or resize would pad with zeros instead of cutting.
Bytes First(Bytes bytes, std::size_t count) {
  bytes.resize(count);
  return bytes;
}

TEST(PictureDecoder, PngRoundTripsEveryPixel) {
  PixelData decoded = DecodePicture(Encode(Checker(), Encoding::Png), "checker.png");
  EXPECT_EQ(decoded.width, 3);
  EXPECT_EQ(decoded.height, 2);
  EXPECT_EQ(decoded.rgba, Checker().rgba);
}

TEST(PictureDecoder, JpegDecodesToItsSizeOpaque) {
  PixelData decoded =
      DecodePicture(Encode(Solid(16, 8, {200, 40, 90, 255}), Encoding::Jpeg), "solid.jpg");
  ASSERT_EQ(decoded.width, 16);
  ASSERT_EQ(decoded.height, 8);
  for (std::size_t i = 0; i < decoded.rgba.size(); i += 4) {
    // JPEG is lossy, so colours may be off by up to 6. It carries no alpha, which must therefore
    // be exactly 255.
    EXPECT_NEAR(decoded.rgba[i], 200, 6);
    EXPECT_NEAR(decoded.rgba[i + 1], 40, 6);
    EXPECT_NEAR(decoded.rgba[i + 2], 90, 6);
    EXPECT_EQ(decoded.rgba[i + 3], 255);
  }
}

TEST(PictureDecoder, HeaderGivesFormatAndDeclaredSize) {
  // Far above the default limit of 4096, yet read without complaint: the header reader reports the
  // size and leaves the limits to DecodePicture.
  engine::PictureHeader png = engine::ReadPictureHeader(PngClaiming(30000, 20000), "big.png");
  EXPECT_EQ(png.format, PictureFormat::Png);
  EXPECT_EQ(png.width, 30000);
  EXPECT_EQ(png.height, 20000);
  engine::PictureHeader jpeg =
      engine::ReadPictureHeader(Encode(Solid(24, 9, {0, 0, 0, 255}), Encoding::Jpeg), "a.jpg");
  EXPECT_EQ(jpeg.format, PictureFormat::Jpeg);
  EXPECT_EQ(jpeg.width, 24);
  EXPECT_EQ(jpeg.height, 9);
}

// `bytes` is a function, so pictures are encoded when the test runs and not during static
// initialization. Empty `limits` keep the defaults, and entries that name single fields change
// only those.
struct Refusal {
  const char* name;
  Bytes (*bytes)();
  PictureLimits limits;
  const char* why;
};

// Going over in one dimension is enough: 5000 x 300 is refused by its width alone, and so is 3 x 2
// under a limit of 2 x 2. The PNG cut to 20 bytes ends after the width inside IHDR, so its size
// cannot be read.
const Refusal kRefusals[] = {
    {"PngOverTheSizeLimit",
     [] { return PngClaiming(30000, 30000); },
     {},
     "PNG declares 30000 x 30000, over the limit of 4096 x 4096"},
    {"JpegOverTheSizeLimit", [] { return JpegClaiming(5000, 300); }, {}, "over the limit"},
    {"SizeOverALimitSetLower",
     [] { return Encode(Checker(), Encoding::Png); },
     {.maxWidth = 2, .maxHeight = 2},
     "declares 3 x 2"},
    {"OverTheByteLimit",
     [] { return Encode(Checker(), Encoding::Png); },
     {.maxEncodedBytes = 16},
     "bytes, over the limit of 16"},
    {"CorruptPng", &CorruptedPng, {}, "undecodable PNG"},
    {"PngCutInItsHeader",
     [] { return First(Encode(Checker(), Encoding::Png), 20); },
     {},
     "PNG cut before its IHDR chunk"},
    {"PngCutInItsPixels",
     [] { return Truncated(Encode(Noise(16), Encoding::Png), 0.7); },
     {},
     "undecodable PNG"},
    {"TruncatedJpeg",
     [] { return Truncated(Encode(Noise(64), Encoding::Jpeg), 0.8); },
     {},
     "JPEG cut: no end-of-image marker"},
    {"JpegCutBeforeItsFrame",
     [] {
       // Thirty bytes stop short of the frame header, where the size is declared.
       return First(Encode(Solid(8, 8, {0, 0, 0, 255}), Encoding::Jpeg), 30);
     },
     {},
     "JPEG cut"},
    {"JpegWithoutHeight", [] { return JpegClaiming(100, 0); }, {}, "JPEG declares no size"},
    {"HtmlBody",
     [] { return Text("<html><body>404 Not Found</body></html>"); },
     {},
     "not a PNG or JPEG picture"},
    {"Svg",
     [] { return Text("<svg width='30000' height='30000'/>"); },
     {},
     "not a PNG or JPEG picture"},
    {"Gif", [] { return Text("GIF89a\x01\x00\x01\x00"); }, {}, "not a PNG or JPEG picture"},
    {"Empty", [] { return Bytes{}; }, {}, "not a PNG or JPEG picture"},
};

// GoogleTest finds this overload by argument type and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const Refusal& refusal, std::ostream* out) {
  *out << refusal.name;
}

class PictureRefusal : public testing::TestWithParam<Refusal> {};

TEST_P(PictureRefusal, ThrowsNamingSourceAndReason) {
  const Refusal& refusal = GetParam();
  try {
    DecodePicture(refusal.bytes(), "cover.png", refusal.limits);
    FAIL() << "decoded";
  } catch (const engine::FormatException& e) {
    EXPECT_THAT(e.what(), HasSubstr("cover.png: "));
    EXPECT_THAT(e.what(), HasSubstr(refusal.why));
  }
}

INSTANTIATE_TEST_SUITE_P(PictureDecoder, PictureRefusal, testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

// Only red is compared, which keeps the expected rows readable; alpha has a test of its own.
struct Resize {
  const char* name;
  PixelData source;
  int width;
  int height;
  std::vector<std::uint8_t> red;  // the red channel of the result, row by row
};

// A picture one pixel high, opaque, with green and blue at zero.
PixelData Row(std::vector<std::uint8_t> reds) {
  PixelData picture{static_cast<int>(reds.size()), 1, {}};
  for (std::uint8_t red : reds) picture.rgba.insert(picture.rgba.end(), {red, 0, 0, 255});
  return picture;
}

// Samples are taken at pixel centres and clamped at the edges. From 2 to 4 pixels, output x reads
// source position (x + 0.5) * 2 / 4 - 0.5, that is -0.25, 0.25, 0.75 and 1.25, so 0 and 255 give
// 0, 63.75, 191.25 and 255, rounded to 0, 64, 191, 255. From 4 to 2 the positions are 0.5 and 2.5:
// 50, and 227.5 rounded up to 228.
const Resize kResizes[] = {
    {"UpscaleInterpolatesBetweenCentres", Row({0, 255}), 4, 1, {0, 64, 191, 255}},
    {"DownscaleBlendsNeighbours", Row({0, 100, 200, 255}), 2, 1, {50, 228}},
    {"SameSizeCopies", Row({7, 8, 9}), 3, 1, {7, 8, 9}},
    {"TwoByTwoToOneAverages",
     {2, 2, {0, 0, 0, 0, 40, 0, 0, 0, 80, 0, 0, 0, 120, 0, 0, 0}},
     1,
     1,
     {60}},
    {"ToOneRowStretchesDown", Row({10, 20}), 2, 3, {10, 20, 10, 20, 10, 20}},
    {"ToZeroIsEmpty", Row({1, 2}), 0, 0, {}},
    {"NegativeCountsAsZero", Row({1, 2}), -4, 3, {}},
    {"EmptySourceGivesBlack", {}, 2, 1, {0, 0}},
};

void PrintTo(const Resize& resize, std::ostream* out) {
  *out << resize.name;
}

class PictureResize : public testing::TestWithParam<Resize> {};

TEST_P(PictureResize, RedChannelMatches) {
  const Resize& resize = GetParam();
  PixelData resized = engine::ResizeBilinear(resize.source, resize.width, resize.height);
  // A negative size counts as zero, while the other dimension is kept: -4 x 3 gives 0 x 3 without
  // pixels.
  EXPECT_EQ(resized.width, std::max(resize.width, 0));
  EXPECT_EQ(resized.height, std::max(resize.height, 0));
  // Asserted first because the loop below steps through whole pixels of four bytes.
  ASSERT_EQ(resized.rgba.size(), static_cast<std::size_t>(resized.width * resized.height * 4));
  std::vector<std::uint8_t> red;
  for (std::size_t i = 0; i < resized.rgba.size(); i += 4) red.push_back(resized.rgba[i]);
  EXPECT_EQ(red, resize.red);
}

INSTANTIATE_TEST_SUITE_P(PictureDecoder, PictureResize, testing::ValuesIn(kResizes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PictureDecoder, ResizeBlendsAlphaLikeColour) {
  PixelData resized = engine::ResizeBilinear({2, 1, {0, 0, 0, 0, 255, 255, 255, 255}}, 4, 1);
  // Alpha of the second and third pixels. They lie a quarter and three quarters of the way from 0
  // to 255: 63.75 and 191.25.
  EXPECT_EQ(resized.rgba[4 + 3], 64);
  EXPECT_EQ(resized.rgba[8 + 3], 191);
}

// Points the static Resources root at a temporary folder for each test, so files written with
// Write can be loaded by their path below it.
class PictureAssets : public EngineTest {
 protected:
  void SetUp() override {
    engine::RegisterPictureDecoders();
    engine::Resources::SetRoot(dir_.path());
  }
  void TearDown() override {
    // Done before dir_ goes: members are destroyed only after TearDown, so the shared root never
    // outlives the folder it names.
    engine::Resources::UnloadAll();
    engine::Resources::SetRoot("");
    EngineTest::TearDown();
  }
  void Write(const std::string& relative, const Bytes& bytes) {
    dir_.WriteFile(relative, std::string(bytes.begin(), bytes.end()));
  }

  TempDir dir_;
};

TEST_F(PictureAssets, PngAndJpegFilesLoadAsSpritesAndTextures) {
  Write("Textures/Checker.png", Encode(Checker(), Encoding::Png));
  Write("Textures/Photo.jpeg", Encode(Solid(5, 4, {1, 2, 3, 255}), Encoding::Jpeg));
  auto sprite =
      engine::Resources::Load<engine::Sprite>("Textures/Checker", engine::AssetKind::Sprite);
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->name(), "Checker");
  EXPECT_EQ(sprite->pixels()->rgba, Checker().rgba);
  // The sprite covers the full width of its picture.
  EXPECT_EQ(sprite->rect().width, 3);
  auto texture =
      engine::Resources::Load<engine::Texture>("Textures/Photo", engine::AssetKind::Texture);
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->width(), 5);
  EXPECT_EQ(texture->height(), 4);
}

TEST_F(PictureAssets, PngWithBorderTextLoadsAsASlicedSprite) {
  // Same border text as in a bundle, in the order left, bottom, right, top, here read from a loose
  // file.
  Write("Textures/Panel.png",
        engine::WithPngText(Encode(Solid(20, 10, {9, 9, 9, 255}), Encoding::Png),
                            engine::kSpriteBorderKeyword, "4 3 8 2", "Panel.png"));
  auto sprite =
      engine::Resources::Load<engine::Sprite>("Textures/Panel", engine::AssetKind::Sprite);
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->rect(), (engine::Rect{0, 0, 20, 10}));
  EXPECT_FLOAT_EQ(sprite->border().left, 4);
  EXPECT_FLOAT_EQ(sprite->border().bottom, 3);
  EXPECT_FLOAT_EQ(sprite->border().right, 8);
  EXPECT_FLOAT_EQ(sprite->border().top, 2);
}

TEST_F(PictureAssets, PngWithABorderThatDoesNotFitLoadsAsNothing) {
  // Left and right borders of 12 add up to 24, more than the width of 20, so there is no sprite to
  // give.
  Write("Textures/Panel.png",
        engine::WithPngText(Encode(Solid(20, 10, {9, 9, 9, 255}), Encoding::Png),
                            engine::kSpriteBorderKeyword, "12 0 12 0", "Panel.png"));
  EXPECT_FALSE(engine::Resources::Load("Textures/Panel", engine::AssetKind::Sprite));
}

TEST_F(PictureAssets, UndecodableFileLoadsAsNothing) {
  Write("Textures/Broken.png", CorruptedPng());
  // The header is intact and only the pixels are damaged, so the failure arises while decoding,
  // and the caller sees an empty result instead of an exception.
  EXPECT_FALSE(engine::Resources::Load("Textures/Broken", engine::AssetKind::Sprite));
}

}  // namespace
