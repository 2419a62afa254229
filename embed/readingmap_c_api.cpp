/*
 * Puts a C interface in front of EmbeddedModule. Each handle owns one module and the text of its
 * last UI dump. Calls into the module or the engine's queues go through AtBoundary, which turns an
 * exception into a log entry and a false result; readingmap_create instead catches its own and
 * keeps the message for readingmap_last_error. Pointer and key events are translated to engine
 * terms and queued, to be picked up by a later readingmap_frame.
 */
#include <cstring>
#include <exception>
#include <memory>
#include <string>

#include "embed/callback_host_bridge.h"
#include "embed/embedded_module.h"
#include "embed/include/readingmap.h"
#include "embed/module_handle.h"
#include "engine/platform/host_messages.h"
#include "engine/platform/input.h"
#include "engine/platform/log.h"
#include "engine/platform/pointer.h"
#include "engine/ui/screen.h"

// Sections: the handle · failures at the boundary · the functions.

struct readingmap {
  std::unique_ptr<EmbeddedModule> module;
  // What readingmap_dump_ui answered last.
  std::string dump;
};

namespace {

// Only readingmap_create writes this, clearing it first. Failures of the other functions go to the
// log and leave it unchanged.
thread_local std::string t_lastError;

// Runs `body`, reporting what it throws to the platform log; false when it threw.
template <class Body>
bool AtBoundary(const char* function, Body&& body) {
  // Bodies hand results back through captured references, so after an exception the caller still
  // sees the value it set beforehand, such as the null pixels in readingmap_pixels.
  try {
    body();
    return true;
  } catch (const std::exception& e) {
    engine::PlatformLog::Write(engine::LogType::Exception,
                               std::string(function) + " failed: " + e.what());
  } catch (...) {
    engine::PlatformLog::Write(engine::LogType::Exception,
                               std::string(function) + " failed with an unknown failure");
  }
  return false;
}

// Screen points arrive y down; the engine's run y up.
float EngineY(float y) {
  // On a screen 1334 high, a touch at y = 100 from the top becomes 1234 from the bottom.
  return static_cast<float>(engine::Screen::height()) - y;
}

// A C caller can pass any integer as the enum; for an unlisted one the answer is false and code is
// left untouched.
bool KeyCodeOf(readingmap_key_code key, engine::KeyCode& code) {
  switch (key) {
    case READINGMAP_KEY_BACK:
      code = engine::KeyCode::Escape;
      return true;
    case READINGMAP_KEY_RETURN:
      code = engine::KeyCode::Return;
      return true;
    case READINGMAP_KEY_SPACE:
      code = engine::KeyCode::Space;
      return true;
    case READINGMAP_KEY_BACKSPACE:
      code = engine::KeyCode::Backspace;
      return true;
  }
  return false;
}

}  // namespace

readingmap* MakeModuleHandle(std::unique_ptr<EmbeddedModule> module) {
  auto handle = std::make_unique<readingmap>();
  handle->module = std::move(module);
  // Ownership passes to the caller as a raw pointer, which must come back through
  // readingmap_destroy.
  return handle.release();
}

extern "C" {

readingmap* readingmap_create(const readingmap_options* options) {
  t_lastError.clear();
  // host_data and generated_assets_dir may be null; the latter then becomes an empty path.
  if (!options || !options->data_dir || !options->assets_dir || !options->host_call) {
    t_lastError = "readingmap_create needs data_dir, assets_dir and host_call";
    return nullptr;
  }
  try {
    // The paths are copied into strings, so the options need not outlive this call. host_data is
    // kept as a bare pointer and must stay usable until the module is destroyed.
    return MakeModuleHandle(std::make_unique<EmbeddedModule>(
        EmbeddedModuleOptions{options->data_dir, options->assets_dir,
                              options->generated_assets_dir ? options->generated_assets_dir : ""},
        std::make_shared<CallbackHostBridge>(options->host_call, options->host_data)));
  } catch (const std::exception& e) {
    t_lastError = e.what();
  } catch (...) {
    t_lastError = "an unknown failure";
  }
  return nullptr;
}

const char* readingmap_last_error(void) {
  // The pointer refers to this thread's string, and the next readingmap_create on the same thread
  // changes it.
  return t_lastError.c_str();
}

void readingmap_frame(readingmap* module, double seconds) {
  if (!module) return;
  AtBoundary("readingmap_frame", [&] { module->module->Frame(seconds); });
}

void readingmap_pointer(readingmap* module, readingmap_pointer_kind kind, float x, float y) {
  if (!module) return;
  AtBoundary("readingmap_pointer", [&] {
    // A kind outside the three listed queues nothing.
    switch (kind) {
      case READINGMAP_POINTER_MOVE:
        engine::Pointer::QueueMove(x, EngineY(y), engine::PointerDevice::Touch);
        break;
      case READINGMAP_POINTER_DOWN:
        engine::Pointer::QueueDown(engine::PointerButton::Primary, x, EngineY(y),
                                   engine::PointerDevice::Touch);
        break;
      case READINGMAP_POINTER_UP:
        engine::Pointer::QueueUp(engine::PointerButton::Primary, x, EngineY(y),
                                 engine::PointerDevice::Touch);
        break;
    }
  });
}

void readingmap_key(readingmap* module, readingmap_key_code key, int down) {
  engine::KeyCode code{};
  if (!module || !KeyCodeOf(key, code)) return;
  AtBoundary("readingmap_key", [&] {
    if (down) {
      engine::Input::QueueKeyDown(code);
    } else {
      engine::Input::QueueKeyUp(code);
    }
  });
}

int readingmap_post_message(readingmap* module, const char* json) {
  if (!module || !json) return -1;
  // An exception while queueing also answers -1, so 0 means Post returned normally.
  return AtBoundary("readingmap_post_message", [&] { engine::HostMessages::Post(json); }) ? 0 : -1;
}

// Each size pointer may be null. Those given are always written, with 0 when there is no drawing.
// Rows are packed: a width of 750 gives a stride of 3000.
const uint8_t* readingmap_pixels(readingmap* module, int* width, int* height, int* stride) {
  const engine::PixelData* pixels = nullptr;
  if (module) AtBoundary("readingmap_pixels", [&] { pixels = module->module->Pixels(); });
  if (width) *width = pixels ? pixels->width : 0;
  if (height) *height = pixels ? pixels->height : 0;
  if (stride) *stride = pixels ? pixels->width * 4 : 0;
  return pixels ? pixels->rgba.data() : nullptr;
}

int readingmap_copy_pixels(readingmap* module, uint8_t* buffer, size_t stride) {
  int width = 0;
  int height = 0;
  int rowBytes = 0;
  const uint8_t* pixels = readingmap_pixels(module, &width, &height, &rowBytes);
  if (!pixels || !buffer || stride < static_cast<size_t>(rowBytes)) return -1;
  // Copied row by row because the strides may differ: with 3072 bytes a row in the buffer and 3000
  // in the drawing, the last 72 of each row stay untouched.
  for (int row = 0; row < height; ++row)
    std::memcpy(buffer + row * stride, pixels + static_cast<size_t>(row) * rowBytes, rowBytes);
  return 0;
}

const char* readingmap_dump_ui(readingmap* module) {
  if (!module) return "";
  // The text is stored in the handle so the returned pointer outlives this call. A failed dump is
  // replaced by an empty object list, which still parses as JSON.
  if (!AtBoundary("readingmap_dump_ui", [&] { module->dump = module->module->DumpUi(); }))
    module->dump = R"({"objects":[]})";
  return module->dump.c_str();
}

void readingmap_destroy(readingmap* module) {
  if (!module) return;
  // The module is torn down while its handle still exists; the delete then frees what remains,
  // including the dump text.
  AtBoundary("readingmap_destroy", [&] { module->module.reset(); });
  delete module;
}

}  // extern "C"
