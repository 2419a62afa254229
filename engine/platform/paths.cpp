/*
 * Answers where the application's folders are: from an override when one is set, otherwise from
 * the environment or the current directory. The overrides share one mutex, which the public
 * getters and setters hold for their whole body. Defaults are worked out anew at each call, so a
 * new data path also moves the streaming assets unless those have their own override.
 */
#include "engine/platform/paths.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <utility>

namespace engine {
namespace {

std::mutex pathsMutex;
std::string persistentOverride;
std::string streamingAssetsOverride;
std::string dataOverride;

std::string EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::string DefaultPersistentDataPath() {
  // XDG requires an absolute path; a relative value is ignored.
  const std::string xdg = EnvironmentValue("XDG_DATA_HOME");
  if (!xdg.empty() && xdg.front() == '/') return xdg + "/readingmap";
  const std::string home = EnvironmentValue("HOME");
  if (!home.empty()) return home + "/.local/share/readingmap";
  return (std::filesystem::temp_directory_path() / "readingmap").string();
}

// The caller must hold pathsMutex. This does not lock, because streamingAssetsPath calls it under
// its own lock and a std::mutex cannot be taken twice by one thread.
std::string DataPathLocked() {
  if (!dataOverride.empty()) return dataOverride;
  std::error_code ec;
  const std::filesystem::path current = std::filesystem::current_path(ec);
  return ec ? "." : current.string();
}

}  // namespace

std::string Paths::persistentDataPath() {
  std::lock_guard lock(pathsMutex);
  return persistentOverride.empty() ? DefaultPersistentDataPath() : persistentOverride;
}

void Paths::SetPersistentDataPath(std::string path) {
  std::lock_guard lock(pathsMutex);
  persistentOverride = std::move(path);
}

std::string Paths::streamingAssetsPath() {
  std::lock_guard lock(pathsMutex);
  return streamingAssetsOverride.empty() ? DataPathLocked() + "/StreamingAssets"
                                         : streamingAssetsOverride;
}

void Paths::SetStreamingAssetsPath(std::string path) {
  std::lock_guard lock(pathsMutex);
  streamingAssetsOverride = std::move(path);
}

std::string Paths::dataPath() {
  std::lock_guard lock(pathsMutex);
  return DataPathLocked();
}

void Paths::SetDataPath(std::string path) {
  std::lock_guard lock(pathsMutex);
  dataOverride = std::move(path);
}

}  // namespace engine
