/*
 * Derives byte totals from a single glibc mallinfo2 snapshot.
 */
#include "engine/platform/memory_stats.h"

#include <malloc.h>

namespace engine {

MemoryStats ReadMemoryStats() {
  struct mallinfo2 info = mallinfo2();
  MemoryStats stats;
  // Mapped blocks lie outside the arenas, so hblkhd joins both sums.
  stats.reserved = info.arena + info.hblkhd;
  stats.allocated = info.uordblks + info.hblkhd;
  stats.unused = info.fordblks;
  return stats;
}

}  // namespace engine
