/*
 * Shows finished frames in an SDL window and turns the window's events into queued input. One
 * fitting rule, the largest centred rectangle of the picture's shape, places the picture and, run
 * backwards, maps mouse positions, so a click lands on what is seen under it. Attaching registers
 * one Gui-phase hook that presents first and then drains the events. Pixels pass from the
 * renderer's capture into a streaming texture, and are captured again only when the renderer's
 * painted-frame count has moved or no texture exists.
 */
#include "engine/render/desktop_window.h"

#include <SDL.h>

#include <algorithm>
#include <optional>

#include "engine/platform/exceptions.h"
#include "engine/platform/input.h"
#include "engine/platform/pointer.h"
#include "engine/render/ui_renderer.h"
#include "engine/ui/screen.h"

namespace engine {
namespace {

// The screen's place in an area of that size, as large as fits and centred.
SDL_FRect FitScreen(Vector2 areaSize, Vector2 screenSize) {
  // The smaller ratio keeps both sides inside the area. A 400x300 screen in a 1000x600 area:
  // min(2.5, 2) = 2, so it shows as 800x600 at x 100, y 0.
  const float scale = std::min(areaSize.x / screenSize.x, areaSize.y / screenSize.y);
  const float width = screenSize.x * scale;
  const float height = screenSize.y * scale;
  return {(areaSize.x - width) / 2, (areaSize.y - height) / 2, width, height};
}

// Keys without an entry here give nullopt, and PumpEvents drops them.
std::optional<KeyCode> KeyOf(SDL_Keycode key) {
  switch (key) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      return KeyCode::Escape;
    case SDLK_RETURN:
      return KeyCode::Return;
    case SDLK_KP_ENTER:
      return KeyCode::KeypadEnter;
    case SDLK_SPACE:
      return KeyCode::Space;
    case SDLK_BACKSPACE:
      return KeyCode::Backspace;
    default:
      return std::nullopt;
  }
}

std::optional<PointerButton> ButtonOf(Uint8 button) {
  if (button == SDL_BUTTON_LEFT) return PointerButton::Primary;
  if (button == SDL_BUTTON_RIGHT) return PointerButton::Secondary;
  return std::nullopt;
}

}  // namespace

Vector2 WindowToScreenPoint(Vector2 windowPoint, Vector2 windowSize, Vector2 screenSize) {
  const SDL_FRect shown = FitScreen(windowSize, screenSize);
  // The shown width over the screen width gives back FitScreen's scale. With the 400x300 screen in
  // a 1000x600 window, window point (500, 150) becomes x (500 - 100) / 2 = 200 and y 300 - 150 / 2
  // = 225.
  const float scale = shown.w / screenSize.x;
  return {(windowPoint.x - shown.x) / scale, screenSize.y - (windowPoint.y - shown.y) / scale};
}

struct DesktopWindow::State {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int textureWidth = 0;
  int textureHeight = 0;
  FrameLoop* loop = nullptr;
  HookId hook;
  // The last frame's pixels, kept so a frame reuses the buffer, and the renderer's painted-frame
  // count they were taken at: a frame it did not paint needs no read-back nor upload.
  PixelData picture;
  int uploadedPaint = -1;

  // Tears down in reverse order of creation: the texture belongs to the renderer, and the renderer
  // to the window. The null checks matter when the DesktopWindow constructor throws midway, as
  // this still runs then.
  ~State() {
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  // Mouse events come in window coordinates, so this asks for the window's size, not the
  // renderer's output size that Show uses. It is read per event because the window can be resized.
  Vector2 ToScreen(int x, int y) const {
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window, &width, &height);
    return WindowToScreenPoint(
        {static_cast<float>(x), static_cast<float>(y)},
        {static_cast<float>(width), static_cast<float>(height)},
        {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())});
  }

  // A streaming texture of the picture's size, made anew when the size changed.
  bool EnsureTexture(int width, int height) {
    if (texture && textureWidth == width && textureHeight == height) return true;
    if (texture) SDL_DestroyTexture(texture);
    // ABGR8888 holds R, G, B, A in byte order on little-endian machines, as the capture does.
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STREAMING,
                                width, height);
    // After a failed creation the size is zero and the texture null, so the next call tries again
    // and Show meanwhile paints black.
    textureWidth = texture ? width : 0;
    textureHeight = texture ? height : 0;
    return texture != nullptr;
  }

  bool Upload(const std::uint8_t* rgba, int width, int height, int stride) {
    if (!EnsureTexture(width, height)) return false;
    SDL_UpdateTexture(texture, nullptr, rgba, stride);
    return true;
  }

  // The uploaded picture as large as fits, centred on black; black alone without one.
  void Show() {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    // The picture may leave bars uncovered, and SDL does not promise that the back buffer survives
    // a present, so the whole window is cleared each time.
    SDL_RenderClear(renderer);
    if (texture) {
      int outputWidth = 0;
      int outputHeight = 0;
      SDL_GetRendererOutputSize(renderer, &outputWidth, &outputHeight);
      const SDL_FRect shown =
          FitScreen({static_cast<float>(outputWidth), static_cast<float>(outputHeight)},
                    {static_cast<float>(textureWidth), static_cast<float>(textureHeight)});
      SDL_RenderCopyF(renderer, texture, nullptr, &shown);
    }
    SDL_RenderPresent(renderer);
  }
};

DesktopWindow::DesktopWindow(const std::string& title, int width, int height)
    : state_(std::make_unique<State>()) {
  // SDL counts the starts of a subsystem, so the matching quit in ~State ends only this one.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    throw InvalidOperationException(std::string("no display: ") + SDL_GetError());
  // Without a display SDL falls back to a driver that shows nothing; only a caller that asked for
  // such a driver by name gets it.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if ((driver == "offscreen" || driver == "dummy") && !SDL_GetHint(SDL_HINT_VIDEODRIVER))
    throw InvalidOperationException("no display: DISPLAY and WAYLAND_DISPLAY are not set");
  state_->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    width, height, SDL_WINDOW_RESIZABLE);
  if (!state_->window)
    throw InvalidOperationException(std::string("cannot open a window: ") + SDL_GetError());
  state_->renderer = SDL_CreateRenderer(state_->window, -1, 0);
  if (!state_->renderer)
    throw InvalidOperationException(std::string("cannot draw in the window: ") + SDL_GetError());
}

// The hook captures `this`, so it must be gone before the state is. A loop still attached has to
// be alive here.
DesktopWindow::~DesktopWindow() {
  Detach();
}

void DesktopWindow::AttachTo(FrameLoop& loop, const UiRenderer& renderer) {
  // Leaves at most one hook per window, even when the same loop is attached twice.
  Detach();
  state_->loop = &loop;
  state_->hook = loop.AddHook(FramePhase::Gui, [this, &loop, &renderer] {
    Present(renderer);
    PumpEvents(loop);
  });
}

void DesktopWindow::Detach() {
  // Detaching twice, or without an attachment, does nothing; after an explicit Detach the
  // destructor no longer touches the loop.
  if (!state_->loop) return;
  state_->loop->RemoveHook(state_->hook);
  state_->loop = nullptr;
  state_->hook = {};
}

void DesktopWindow::Present(const UiRenderer& renderer) {
  // If the count was 7 at the last upload and is still 7, the existing texture is shown again
  // without a capture. A missing texture forces a capture whatever the count.
  if (state_->uploadedPaint != renderer.paintedFrames() || !state_->texture) {
    renderer.CaptureInto(state_->picture);
    const PixelData& picture = state_->picture;
    const bool uploaded =
        state_->Upload(picture.rgba.data(), picture.width, picture.height, picture.width * 4);
    // Only a successful upload is noted, so a failed one is tried again on the next call.
    state_->uploadedPaint = uploaded ? renderer.paintedFrames() : -1;
  }
  state_->Show();
}

void DesktopWindow::Present(const PixelData& picture) {
  Present(picture.rgba.data(), picture.width, picture.height, picture.width * 4);
}

void DesktopWindow::Present(const std::uint8_t* rgba, int width, int height, int stride) {
  // The caller's picture replaces the renderer's in the texture, so the note is dropped; otherwise
  // a later Present of an unchanged renderer would go on showing this picture.
  state_->uploadedPaint = -1;
  state_->Upload(rgba, width, height, stride);
  state_->Show();
}

void DesktopWindow::PumpEvents(FrameLoop& loop) {
  // The answer of the other overload becomes a quit request; that overload suits callers that run
  // no FrameLoop.
  if (PumpEvents()) loop.RequestQuit();
}

bool DesktopWindow::PumpEvents() {
  bool closed = false;
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    switch (event.type) {
      case SDL_QUIT:
        // Only noted, so that events queued behind the close are still delivered.
        closed = true;
        break;
      case SDL_MOUSEMOTION: {
        const Vector2 at = state_->ToScreen(event.motion.x, event.motion.y);
        Pointer::QueueMove(at.x, at.y);
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        const std::optional<PointerButton> button = ButtonOf(event.button.button);
        if (!button) break;
        const Vector2 at = state_->ToScreen(event.button.x, event.button.y);
        if (event.type == SDL_MOUSEBUTTONDOWN) {
          Pointer::QueueDown(*button, at.x, at.y);
        } else {
          Pointer::QueueUp(*button, at.x, at.y);
        }
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        const std::optional<KeyCode> key = KeyOf(event.key.keysym.sym);
        // SDL repeats the key-down while a key is held; dropping the repeats queues one down for
        // each press.
        if (!key || event.key.repeat) break;
        if (event.type == SDL_KEYDOWN) {
          Input::QueueKeyDown(*key);
        } else {
          Input::QueueKeyUp(*key);
        }
        break;
      }
      default:
        break;
    }
  }
  return closed;
}

}  // namespace engine
