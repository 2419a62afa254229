#pragma once

#include <string>

namespace engine {

// The platform's locations. Each can be set (the runner's options, tests); setting the empty
// text restores the default. Safe to read from any thread.
//
// Desktop defaults: persistent data is $XDG_DATA_HOME/readingmap, else
// ~/.local/share/readingmap; application data is the current directory until the program names
// its assets folder; streaming assets is the application data path + "/StreamingAssets".
class Paths {
 public:
  // Writable per-application data.
  static std::string persistentDataPath();
  static void SetPersistentDataPath(std::string path);
  // The read-only data packaged with the application.
  static std::string streamingAssetsPath();
  static void SetStreamingAssetsPath(std::string path);
  // The application's data (on a phone, the package file).
  static std::string dataPath();
  static void SetDataPath(std::string path);

  static char directorySeparator() { return '/'; }
};

}  // namespace engine
