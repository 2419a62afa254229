/*
 * Ties a uniquely named folder to an object's lifetime and creates files below it on request.
 */
#include "temp_dir.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;

TempDir::TempDir() {
  // mkdtemp replaces the six X's in place, so it needs this writable string and not a literal.
  std::string pattern = (fs::temp_directory_path() / "readingmap-tmp-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create " + pattern);
  path_ = fs::canonical(pattern).string();
}

TempDir::~TempDir() {
  // With an error_code, remove_all reports failure without throwing, which a destructor must not
  // do.
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

std::string TempDir::WriteFile(const std::string& relative, const std::string& content) const {
  const fs::path file = Child(relative);
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  out << content;
  if (!out) throw std::runtime_error("cannot write " + file.string());
  return file.string();
}
