/*
 * Writes pictures into temporary directories and reads them back to check that size and bytes
 * survive, then checks which exception each kind of failure raises.
 */
#include "engine/render/png_file.h"

#include <gtest/gtest.h>

#include "engine/platform/exceptions.h"
#include "support/temp_dir.h"

namespace {

TEST(PngFileTest, APictureWithAlphaRoundTrips) {
  // The second pixel's alpha of 128 shows up a lost alpha or colours multiplied by it.
  engine::PixelData picture{2, 1, {255, 0, 0, 255, 10, 20, 30, 128}};
  TempDir dir;
  engine::WritePng(picture, dir.Child("two.png"));
  engine::PixelData read = engine::ReadPng(dir.Child("two.png"));
  EXPECT_EQ(read.width, 2);
  EXPECT_EQ(read.height, 1);
  EXPECT_EQ(read.rgba, picture.rgba);
}

TEST(PngFileTest, FailuresNameWhatWentWrong) {
  TempDir dir;
  EXPECT_THROW(engine::ReadPng(dir.Child("absent.png")), engine::IOException);
  EXPECT_THROW(engine::ReadPng(dir.WriteFile("text.png", "not a picture")),
               engine::FormatException);
  EXPECT_THROW(engine::WritePng({}, dir.Child("empty.png")), engine::IOException);
}

}  // namespace
