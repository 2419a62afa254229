#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/xml.h"

// Reading the XML tables of the configuration directory: each direct child of the root is one
// entry and its attributes are the fields. Every failure is an engine::FormatException that
// names the file and, for an entry, its position (counted from 1).
class ConfigFile {
 public:
  ConfigFile() = delete;

  // The root element of the file; a missing, unreadable or empty file has none, a malformed one
  // is a failure. Throws.
  static engine::XmlElement Root(const std::string& path);
  // The root's children; none is a failure. Throws.
  static std::vector<engine::XmlElement> Entries(const std::string& path);
  // The attribute of entry `index`; absence is a failure. Throws.
  static std::string Required(const engine::XmlElement& entry, std::string_view name,
                              const std::string& path, std::size_t index);
  // "<path>, entry <index + 1>: <problem>", the text of a failure inside an entry.
  static std::string EntryProblem(const std::string& path, std::size_t index,
                                  std::string_view problem);
};
