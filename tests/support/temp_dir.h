#pragma once

#include <string>

// A fresh folder under the system's temporary directory, removed with everything in it when the
// object goes away.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // Absolute, without a trailing "/".
  const std::string& path() const { return path_; }
  // path() + "/" + relative.
  std::string Child(const std::string& relative) const { return path_ + "/" + relative; }
  // Writes `content` to the file at Child(relative), creating its folders. Returns its path.
  std::string WriteFile(const std::string& relative, const std::string& content) const;

 private:
  std::string path_;
};
