#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

#include "support/temp_dir.h"

// A tinyproxy process listening on 127.0.0.1, from construction to destruction, with its own
// configuration and log in a temporary folder. Throws std::runtime_error saying what is wrong
// when tinyproxy is not installed or does not start.
class Tinyproxy {
 public:
  // The name it writes into the Via header of every request it forwards.
  static constexpr const char* kViaName = "readingmap-test-proxy";

  Tinyproxy();
  ~Tinyproxy();
  Tinyproxy(const Tinyproxy&) = delete;
  Tinyproxy& operator=(const Tinyproxy&) = delete;

  std::uint16_t port() const { return port_; }
  // "http://127.0.0.1:<port>".
  std::string url() const;
  // What it logged so far, one line per event; forwarded requests appear as "Request ...".
  std::string log() const;

 private:
  bool TryStart(const std::string& binary, std::string& failure);

  TempDir dir_;
  pid_t pid_ = -1;
  std::uint16_t port_ = 0;
};
