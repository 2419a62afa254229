#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

struct SampleServiceOptions {
  // The folder holding service.json and maps.json.
  std::string dataDir;
  // Replaces the data's token when not empty.
  std::string token;
  // 0: the system picks a free one.
  std::uint16_t port = 0;
  // The folder each user's progress is kept in, one small file per user; empty: a private
  // temporary folder that goes with the service.
  std::string stateDir;
  // Connections open at once; a further one waits to be accepted until another closes.
  std::size_t maxConnections = 64;
};

// A local stand-in for the reading service: an HTTP server on 127.0.0.1 that answers the map,
// ability and bag requests from the sample data, with each user's progress (keyed by the "UUID"
// form field) kept in the state folder, not in memory. An accept that fails is tried again.
// Requests are served on a thread of its own from construction to destruction. Progress changes
// only through the calls below, which are safe from any thread; a request sees either all of a
// change or none of it.
class SampleService {
 public:
  // Loads the data and starts serving. Throws engine::IOException when a data file cannot be
  // read or the port cannot be bound, engine::FormatException for data that does not fit.
  explicit SampleService(SampleServiceOptions options);
  // Stops serving and drops open connections.
  ~SampleService();
  SampleService(const SampleService&) = delete;
  SampleService& operator=(const SampleService&) = delete;

  std::uint16_t port() const;
  // "http://127.0.0.1:<port>", without a trailing "/".
  std::string baseUrl() const;
  // The token every request must carry.
  const std::string& token() const;
  // The product that opens the locked levels.
  const std::string& productId() const;

  // The user finished reading the level: it earns one more of its stars (up to what it offers),
  // awards its items, and the next level is reached. False, changing nothing, for a level that
  // does not exist, is not reached yet or is locked by the course.
  bool MarkLevelRead(const std::string& userId, int level);
  // The user bought the course: every level opens. False, changing nothing, for another product.
  bool MarkCourseBought(const std::string& userId, const std::string& productId);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
