#pragma once

namespace engine {

// Initialises libcurl once per process, before its first use by any thread; never cleaned up,
// since transfers may run until the process ends.
void EnsureCurlReady();

}  // namespace engine
