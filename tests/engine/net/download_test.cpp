/*
 * Checks how a download turns the end of an HTTP request into one of two callbacks. Replies come
 * from a loopback server, and both callbacks write into one list, so a missing, doubled or wrong
 * call shows up as a different list.
 */
#include "engine/net/download.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "http_test_fixture.h"

namespace {

using engine::HttpResponse;

TEST(HttpResponseTest, SuccessIs2xxAnd304) {
  const struct {
    int status;
    bool success;
  } cases[] = {{199, false}, {200, true}, {204, true},  {299, true},
               {300, false}, {304, true}, {404, false}, {500, false}};
  for (const auto& data : cases) {
    SCOPED_TRACE(data.status);
    EXPECT_EQ((HttpResponse{data.status, ""}.IsSuccess()), data.success);
  }
}

const struct {
  // A success status is not enough to complete: 204 and 304 count as successes above, yet without
  // a body they end in the failed callback.
  const char* name;
  LoopbackReply reply;
  bool completes;
} kDownloads[] = {
    {"OkWithBody", LoopbackReply::Text(200, "PNG bytes"), true},
    {"NotFound", LoopbackReply::Text(404, "missing"), false},
    {"NoContent", LoopbackReply::Text(204, ""), false},
    {"NotModifiedHasNoBody", LoopbackReply::Text(304, ""), false},
    {"ServerError", LoopbackReply::Html(500, "<html>oops</html>"), false},
    {"ClosedWithoutAnswer", LoopbackReply::CloseWithoutAnswer(), false},
};

TEST_F(HttpClientTest, DownloadCallsExactlyOneOfItsCallbacks) {
  for (const auto& data : kDownloads) {
    SCOPED_TRACE(data.name);
    server.SetHandler([&](const RecordedRequest&) { return data.reply; });
    const std::string url = server.url("/picture.png");
    std::vector<std::string> calls;
    engine::DownloadCallbacks callbacks;
    callbacks.onComplete = [&](const std::string& from, std::span<const std::uint8_t> bytes) {
      calls.push_back("complete " + from + " " + std::string(bytes.begin(), bytes.end()));
    };
    callbacks.onFailed = [&](const std::string& from) { calls.push_back("failed " + from); };
    auto request = engine::StartDownload(client, url, std::move(callbacks));
    // Waiting for the client to have nothing pending as well lets a late second callback show
    // before the list is compared.
    ASSERT_TRUE(PollUntil([&] { return request->hasEnded() && client.pendingCount() == 0; }));

    // Comparing with a one-element list checks the count, the kind of callback, the address passed
    // and, on completion, the bytes.
    EXPECT_EQ(calls, std::vector<std::string>{data.completes ? "complete " + url + " PNG bytes"
                                                             : "failed " + url});
    // A download must not ask caches for a fresh copy, unlike a request with its cache disabled.
    EXPECT_FALSE(server.requests().back().HasHeader("Cache-Control"));
  }
}

}  // namespace
