#pragma once

#include <cstdint>

namespace engine {

// The process's heap as its allocator accounts for it, in bytes.
struct MemoryStats {
  // Taken from the system: the heap's arenas and its separately mapped blocks.
  std::uint64_t reserved = 0;
  // Handed out to the program and not yet freed.
  std::uint64_t allocated = 0;
  // Reserved but free inside the arenas.
  std::uint64_t unused = 0;
};

MemoryStats ReadMemoryStats();

}  // namespace engine
