#pragma once

#include <string>

#include "app/host/host_simulator.h"
#include "app/service/sample_service.h"
#include "engine/time/frame_loop.h"

// The host the runner plays by default: the sample reading service on a free loopback port and
// the host simulator pointing the module at it, so that readings and purchases move the
// service's state on before the module hears of them.
class SampleHost {
 public:
  // Throws what SampleService throws for its data folder. The loop must outlive this.
  SampleHost(const std::string& serviceDataDir, engine::FrameLoop& loop);
  // For a host that runs the frames itself and calls the simulator's RunDueReactions.
  explicit SampleHost(const std::string& serviceDataDir);

  SampleService& service() { return service_; }
  HostSimulator& simulator() { return simulator_; }

 private:
  static SampleServiceOptions OptionsFor(const std::string& serviceDataDir);
  static HostSettings SettingsFor(const SampleService& service);

  // Declared first: the simulator's callbacks reach it until the simulator is gone.
  SampleService service_;
  HostSimulator simulator_;
};
