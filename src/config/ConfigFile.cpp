/*
 * Reads XML tables and turns what goes wrong into FormatExceptions that tell where the problem
 * lies. Entries builds on Root and Required words its failure with EntryProblem, so a loop over
 * entries passes its path and zero-based index along unchanged.
 */
#include "config/ConfigFile.h"

#include <optional>

#include "engine/platform/exceptions.h"
#include "util/FileUtils.h"

engine::XmlElement ConfigFile::Root(const std::string& path) {
  std::optional<engine::XmlElement> root;
  try {
    root = FileUtils::ReadXMLFile(path);
  } catch (const engine::FormatException& e) {
    // The parser's message is kept and the path put in front of it, so the log shows which table
    // is malformed.
    throw engine::FormatException(path + ": " + e.what());
  }
  if (!root) throw engine::FormatException(path + ": no root element (missing or empty file)");
  return *root;
}

std::vector<engine::XmlElement> ConfigFile::Entries(const std::string& path) {
  std::vector<engine::XmlElement> entries = Root(path).ChildElements();
  if (entries.empty()) throw engine::FormatException(path + ": the root element has no entries");
  return entries;
}

std::string ConfigFile::Required(const engine::XmlElement& entry, std::string_view name,
                                 const std::string& path, std::size_t index) {
  std::optional<std::string> value = entry.Attribute(name);
  if (!value)
    throw engine::FormatException(
        EntryProblem(path, index, "no attribute \"" + std::string(name) + "\""));
  return *value;
}

std::string ConfigFile::EntryProblem(const std::string& path, std::size_t index,
                                     std::string_view problem) {
  // Index 2 of a.xml with the problem "bad" gives "a.xml, entry 3: bad".
  return path + ", entry " + std::to_string(index + 1) + ": " + std::string(problem);
}
