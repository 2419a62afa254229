/*
 * Joins the sample service with the simulated host. The service is constructed first, since its
 * address and token go into the simulator's settings. The simulator's callbacks then pass finished
 * readings and purchases back to it.
 */
#include "app/host/sample_host.h"

SampleHost::SampleHost(const std::string& serviceDataDir, engine::FrameLoop& loop)
    : SampleHost(serviceDataDir) {
  // The delegated constructor has finished by now, so the callbacks are set before the loop can
  // run a reaction.
  simulator_.AttachTo(loop);
}

SampleHost::SampleHost(const std::string& serviceDataDir)
    : service_(OptionsFor(serviceDataDir)), simulator_(SettingsFor(service_)) {
  simulator_.onLevelRead = [this](const std::string& userId, int level) {
    service_.MarkLevelRead(userId, level);
  };
  simulator_.onCourseBought = [this](const std::string& userId, const std::string& productId) {
    service_.MarkCourseBought(userId, productId);
  };
}

SampleServiceOptions SampleHost::OptionsFor(const std::string& serviceDataDir) {
  SampleServiceOptions options;
  options.dataDir = serviceDataDir;
  return options;
}

HostSettings SampleHost::SettingsFor(const SampleService& service) {
  HostSettings settings;
  settings.host = service.baseUrl();
  settings.token = service.token();
  return settings;
}
