#pragma once

#include <cstdint>
#include <string>

// A mono 16-bit PCM WAV file of `frames` silent frames at 8000 Hz.
std::string SilentWav(std::uint32_t frames);
