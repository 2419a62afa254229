#ifndef READINGMAP_H
#define READINGMAP_H

/*
 * libreadingmap: the reading-map module for a host application that embeds it.
 *
 * One module runs per process at a time. Every function except readingmap_post_message runs on
 * the thread that created the module (the module's main thread). Texts are UTF-8. Nothing is
 * thrown across these functions: failures are answered as documented and written to the module's
 * log (<data_dir>/log/).
 *
 * Screen points and pixels count from the top-left corner of the module's screen, y down; the
 * screen is READINGMAP_SCREEN_WIDTH x READINGMAP_SCREEN_HEIGHT.
 */

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define READINGMAP_SCREEN_WIDTH 750
#define READINGMAP_SCREEN_HEIGHT 1334

typedef struct readingmap readingmap;

/*
 * The host's side of every call the module makes ("unity://method/GetToken",
 * "unity://method/OnBeginRead?CategoryId=2&TaskID=3", ...). Returns the answer text: the query's
 * value, anything for a notification. The module copies the answer at once; it need only stay
 * valid until the function returns to the module's next call. NULL reads as empty text. Called on
 * the module's main thread, during readingmap_frame.
 */
typedef const char* (*readingmap_host_call_fn)(void* host_data, const char* call);

typedef struct readingmap_options {
  /* Persistent data: logs and preferences. Created when missing. */
  const char* data_dir;
  /* The packaged assets: Scenes/Main.json, StreamingAssets/, Resources/. */
  const char* assets_dir;
  readingmap_host_call_fn host_call;
  /* Handed to host_call unchanged. */
  void* host_data;
  /* Optional (NULL): what a build generated for assets_dir (pictures, sounds), laid out the same
   * way and read in front of it. A packaged host's assets_dir holds everything. */
  const char* generated_assets_dir;
} readingmap_options;

/*
 * Loads the module's scene; its first frame builds the managers, and the host then opens it by
 * posting {"funName":"ForceInit"}. NULL when a field is missing, a module already runs, or the
 * scene cannot be read; readingmap_last_error says why.
 */
readingmap* readingmap_create(const readingmap_options* options);

/* Why the last readingmap_create failed on this thread; "" when it did not. */
const char* readingmap_last_error(void);

/* Pass as frame time to follow the real clock, paced to the module's frame rate (60 per second). */
#define READINGMAP_REAL_TIME (-1.0)

/*
 * Runs one frame that lasted `seconds`: the queued host messages and input, network completions,
 * the module's updates, tweens, and the drawing of the screen. READINGMAP_REAL_TIME (any negative
 * value) takes the real time since the previous frame, waiting first so frames are at least one
 * frame time apart.
 */
void readingmap_frame(readingmap* module, double seconds);

typedef enum readingmap_pointer_kind {
  READINGMAP_POINTER_MOVE = 0,
  READINGMAP_POINTER_DOWN = 1,
  READINGMAP_POINTER_UP = 2
} readingmap_pointer_kind;

/* A primary pointer (finger, left mouse button) at screen point (x, y); it reaches the next frame.
 */
void readingmap_pointer(readingmap* module, readingmap_pointer_kind kind, float x, float y);

typedef enum readingmap_key_code {
  READINGMAP_KEY_BACK = 0, /* Escape on a keyboard, the back key on a phone */
  READINGMAP_KEY_RETURN = 1,
  READINGMAP_KEY_SPACE = 2,
  READINGMAP_KEY_BACKSPACE = 3
} readingmap_key_code;

/* A key going down (down != 0) or up; it reaches the next frame. Unknown keys are ignored. */
void readingmap_key(readingmap* module, readingmap_key_code key, int down);

/*
 * Queues one host message (a JSON object such as {"funName":"ForceInit"}) from any thread. The
 * text is copied at once; messages are delivered on the main thread at the next frame, in the
 * order they were posted. Returns 0, or -1 for a NULL module or text. Every posting thread must be
 * done before readingmap_destroy.
 */
int readingmap_post_message(readingmap* module, const char* json);

/*
 * The last frame's drawing: rows from the top, 4 bytes a pixel (R, G, B, A), `*stride` bytes a
 * row. Valid until the next readingmap_frame or readingmap_destroy. NULL before the first frame.
 */
const uint8_t* readingmap_pixels(readingmap* module, int* width, int* height, int* stride);

/*
 * Copies the last frame's drawing into `buffer`, which holds READINGMAP_SCREEN_HEIGHT rows of
 * `stride` bytes (stride >= 4 * READINGMAP_SCREEN_WIDTH). Returns 0, or -1 when the buffer is
 * NULL or too narrow, or no frame was drawn yet.
 */
int readingmap_copy_pixels(readingmap* module, uint8_t* buffer, size_t stride);

/*
 * The UI as it stands, as JSON: {"input": whether UI input is on, "objects": [node...]} for the
 * root canvases, each node
 * {"name", "path", "active" (own flag), "shown" (active in the hierarchy), "rect": [x, y, width,
 * height] in screen pixels (UI objects only), "text" (texts only), "children": [...]}. "path" is
 * the object's path from the UI root "UIWindowRoot" ("UIMainMapWindow/Exit"), or from its root
 * canvas for objects outside it. Valid until the next call of this function or readingmap_destroy.
 */
const char* readingmap_dump_ui(readingmap* module);

/*
 * Ends the module: its quit handling runs, every object and window goes with the scene, queued
 * messages and input are dropped, and the memory is freed. readingmap_create may be called again
 * afterwards. NULL is ignored.
 */
void readingmap_destroy(readingmap* module);

#ifdef __cplusplus
}
#endif

#endif /* READINGMAP_H */
