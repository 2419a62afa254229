#pragma once

#include <memory>

#include "embed/embedded_module.h"
#include "embed/include/readingmap.h"

// A C API handle for a module made elsewhere (the JNI glue makes one with the Java host's
// bridge); readingmap_destroy ends it.
readingmap* MakeModuleHandle(std::unique_ptr<EmbeddedModule> module);
