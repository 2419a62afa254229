/* The C API from C: three lives of the module in one process, each running frames while another
 * thread posts host messages, reading the pixels and the UI tree, and ending clean (the test is
 * built with LeakSanitizer). Exit 0 when every check held; each failure is printed. */

#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "readingmap.h"

#define POSTED_OPENINGS 5

static int failures = 0;

#define CHECK(condition)                                                      \
  do {                                                                        \
    if (!(condition)) {                                                       \
      fprintf(stderr, "%s:%d: failed: %s\n", __FILE__, __LINE__, #condition); \
      ++failures;                                                             \
    }                                                                         \
  } while (0)

/* What the host saw; only the module's main thread calls the host. */
typedef struct host {
  int proxyQueries;
  int initFailures;
} host;

static const char* answer_call(void* data, const char* call) {
  host* h = (host*)data;
  if (strcmp(call, "unity://method/GetProxy") == 0) ++h->proxyQueries;
  if (strcmp(call, "unity://method/OnUnityInitFailed") == 0) ++h->initFailures;
  /* Nothing listens there: every request is refused at once. */
  if (strcmp(call, "unity://method/GetHost") == 0) return "http://127.0.0.1:1";
  return NULL;
}

static void* post_openings(void* module) {
  for (int i = 0; i < POSTED_OPENINGS; ++i)
    CHECK(readingmap_post_message((readingmap*)module, "{\"funName\":\"ForceInit\"}") == 0);
  return NULL;
}

static double now_seconds(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

static void one_life(const char* data_dir, const char* assets_dir,
                     const char* generated_assets_dir) {
  host h = {0, 0};
  readingmap_options options = {data_dir, assets_dir, answer_call, &h, generated_assets_dir};
  readingmap* module = readingmap_create(&options);
  CHECK(module != NULL);
  if (module == NULL) {
    fprintf(stderr, "readingmap_create: %s\n", readingmap_last_error());
    return;
  }
  CHECK(readingmap_create(&options) == NULL);
  CHECK(strstr(readingmap_last_error(), "already running") != NULL);
  CHECK(readingmap_pixels(module, NULL, NULL, NULL) == NULL);

  /* The first frame builds the managers; the messages come while frames run. */
  readingmap_frame(module, 1.0 / 60);
  pthread_t poster;
  CHECK(pthread_create(&poster, NULL, post_openings, module) == 0);
  for (int frame = 1; frame < 60; ++frame) readingmap_frame(module, 1.0 / 60);
  pthread_join(poster, NULL);
  /* Refusals arrive in real time. */
  const double deadline = now_seconds() + 10;
  while (h.initFailures < POSTED_OPENINGS && now_seconds() < deadline)
    readingmap_frame(module, 1.0 / 60);
  CHECK(h.proxyQueries == POSTED_OPENINGS);
  CHECK(h.initFailures == POSTED_OPENINGS);

  int width = 0, height = 0, stride = 0;
  const uint8_t* pixels = readingmap_pixels(module, &width, &height, &stride);
  CHECK(pixels != NULL);
  CHECK(width == READINGMAP_SCREEN_WIDTH && height == READINGMAP_SCREEN_HEIGHT);
  CHECK(stride == 4 * READINGMAP_SCREEN_WIDTH);
  const size_t wide = 4 * READINGMAP_SCREEN_WIDTH + 16;
  uint8_t* copy = malloc(wide * READINGMAP_SCREEN_HEIGHT);
  CHECK(readingmap_copy_pixels(module, copy, wide) == 0);
  CHECK(pixels && memcmp(copy + wide * 700, pixels + (size_t)stride * 700, (size_t)stride) == 0);
  CHECK(readingmap_copy_pixels(module, copy, (size_t)stride - 1) == -1);
  free(copy);

  CHECK(strstr(readingmap_dump_ui(module), "\"name\":\"UIWindowRoot\"") != NULL);
  CHECK(readingmap_post_message(module, NULL) == -1);
  readingmap_destroy(module);
}

int main(int argc, char** argv) {
  if (argc != 4) {
    fprintf(stderr, "usage: readingmap_c_test DATA_DIR ASSETS_DIR GENERATED_ASSETS_DIR\n");
    return 2;
  }
  CHECK(readingmap_create(NULL) == NULL);
  CHECK(strlen(readingmap_last_error()) > 0);
  /* A scene that cannot be read leaves nothing behind: the next create works. */
  host unused = {0, 0};
  readingmap_options nowhere = {argv[1], "/nonexistent-assets", answer_call, &unused, NULL};
  CHECK(readingmap_create(&nowhere) == NULL);
  CHECK(strstr(readingmap_last_error(), "/nonexistent-assets") != NULL);
  for (int life = 0; life < 3; ++life) one_life(argv[1], argv[2], argv[3]);
  readingmap_destroy(NULL);
  return failures == 0 ? 0 : 1;
}
