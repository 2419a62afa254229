#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/http_client.h"
#include "engine/net/http_request.h"
#include "engine/time/clock.h"
#include "support/loopback_server.h"

// What the completion of one request saw.
struct Outcome {
  int completions = 0;
  engine::HttpRequestState state = engine::HttpRequestState::Initial;
  std::optional<engine::HttpResponse> response;
  std::thread::id thread;
};

// A client on a manual clock and a loopback server. Time limits move only with the clock;
// real time passes only while the test waits for the network.
class HttpClientTest : public testing::Test {
 protected:
  // Polls until `done` holds, waiting on the sockets in between; false after 5 real seconds.
  bool PollUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      client.Wait(std::chrono::milliseconds(10));
      client.Poll();
    }
    return true;
  }

  // A request whose completion fills `outcome`.
  static std::shared_ptr<engine::HttpRequest> Request(std::string url, engine::HttpMethod method,
                                                      Outcome& outcome) {
    return std::make_shared<engine::HttpRequest>(
        std::move(url), method,
        [&outcome](engine::HttpRequest& request, const engine::HttpResponse* response) {
          ++outcome.completions;
          outcome.state = request.state();
          if (response != nullptr) outcome.response = *response;
          outcome.thread = std::this_thread::get_id();
        });
  }

  // Sends the request and polls until its completion ran.
  void SendAndWait(const std::shared_ptr<engine::HttpRequest>& request, const Outcome& outcome) {
    client.Send(request);
    ASSERT_TRUE(PollUntil([&] { return outcome.completions > 0; })) << request->url();
  }

  engine::ManualClock clock;
  engine::HttpClient client{clock};
  LoopbackServer server;
};
