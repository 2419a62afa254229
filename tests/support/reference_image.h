#pragma once

#include <string>

namespace engine {
class UiRenderer;
}

// Set to write rendered frames as the new references instead of comparing with them.
inline constexpr const char* kRewriteReferenceImagesVariable =
    "READINGMAP_REWRITE_REFERENCE_IMAGES";

// Compares what the renderer drew last with the PNG under tests/fixtures/render/<name>: each
// channel within 8 levels, at most `beyondShare` of the pixels (0.2 % unless told) beyond that.
// With the rewrite variable set it writes the picture there instead and skips the test.
void ExpectMatchesReference(const engine::UiRenderer& renderer, const std::string& name,
                            double beyondShare = 0.002);
