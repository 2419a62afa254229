#pragma once

#include <string>

namespace engine {

// A new random (version 4) GUID in its 36-character text form: 32 lower-case hexadecimal
// digits in groups of 8-4-4-4-12 joined by "-". Drawn from the system's secure random source.
std::string NewGuidString();

}  // namespace engine
