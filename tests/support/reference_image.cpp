/*
 * Turns the last rendered frame into either a new reference PNG or a test expectation, depending
 * on one environment variable.
 */
#include "reference_image.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/render/image_compare.h"
#include "engine/render/png_file.h"
#include "engine/render/ui_renderer.h"

void ExpectMatchesReference(const engine::UiRenderer& renderer, const std::string& name,
                            double beyondShare) {
  const std::filesystem::path reference =
      std::filesystem::path(READINGMAP_FIXTURES_DIR) / "render" / name;
  if (std::getenv(kRewriteReferenceImagesVariable) != nullptr) {
    std::filesystem::create_directories(reference.parent_path());
    renderer.SavePng(reference.string());
    // GTEST_SKIP returns from this helper alone: the calling test is reported as skipped, but its
    // remaining lines still run.
    GTEST_SKIP() << "wrote " << reference;
  }
  const engine::ImageComparison comparison =
      engine::CompareImages(renderer.Capture(), engine::ReadPng(reference.string()), 8);
  // EXPECT rather than ASSERT, so a mismatch fails the test and lets it go on.
  EXPECT_TRUE(comparison.Within(beyondShare))
      << comparison.Describe() << "\n(rerun with " << kRewriteReferenceImagesVariable
      << "=1 to accept a deliberate change)";
}
