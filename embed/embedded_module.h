#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/platform/host_bridge.h"
#include "engine/render/ui_renderer.h"
#include "engine/time/clock.h"
#include "engine/time/frame_loop.h"
#include "engine/ui/texture.h"

// Where the module keeps its data and finds its assets.
struct EmbeddedModuleOptions {
  // Logs and preferences.
  std::string dataDir;
  // Scenes/Main.json, StreamingAssets/, Resources/.
  std::string assetsDir;
  // What a build generated for those assets (pictures, sounds), laid out the same way and read in
  // front of them; empty when assetsDir holds everything, as a packaged host's does.
  std::string generatedAssetsDir;
};

// The module as a host embeds it: its scene, its frame loop on a clock the host drives, and the
// drawing of every frame on a headless surface. One lives per process at a time (the engine's
// state is process-wide); it runs on the thread that made it.
class EmbeddedModule {
 public:
  // Loads the scene against `host`, which every call of the module goes to until destruction.
  // Throws InvalidOperationException while another one lives, IOException or FormatException
  // when the scene cannot be read (nothing is left behind then).
  EmbeddedModule(const EmbeddedModuleOptions& options, std::shared_ptr<engine::HostBridge> host);
  // Runs the quit handling, clears the scene and drops the queued messages and input.
  ~EmbeddedModule();
  EmbeddedModule(const EmbeddedModule&) = delete;
  EmbeddedModule& operator=(const EmbeddedModule&) = delete;

  // One frame that lasted `seconds`; a negative value follows the real clock, paced to the
  // target frame rate.
  void Frame(double seconds);

  // The last frame's drawing; absent before the first frame. Valid until the next frame.
  const engine::PixelData* Pixels();

  // The UI tree as JSON (see readingmap_dump_ui).
  std::string DumpUi() const;

  // Frames run so far.
  int frames() const { return frames_; }

 private:
  // Frozen between manual frames; follows the steady clock while frames follow real time.
  class HostClock final : public engine::Clock {
   public:
    double Now() const override;
    void SleepUntil(double seconds) override;
    void Advance(double seconds);
    void FollowRealTime();

   private:
    double base_ = 0;
    std::optional<double> followingSince_;
  };

  void TearDown();

  HostClock clock_;
  std::unique_ptr<engine::FrameLoop> loop_;
  std::unique_ptr<engine::UiRenderer> renderer_;
  engine::PixelData pixels_;
  // The renderer's painted-frame count when pixels_ was taken: a frame it did not paint left the
  // surface as it was, so the last capture still holds.
  int capturedPaint_ = -1;
  int frames_ = 0;
};
