/*
 * Runs engine::ReadUrl against a loopback server and checks its two kinds of result. A response is
 * returned as a value even when its status is 404, while a refused scheme or a failed connection
 * gives nullopt and puts the reason in the error string.
 */
#include "engine/net/url_reader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "support/loopback_server.h"

namespace {

TEST(ReadUrlTest, ReturnsTheResponseWhateverItsStatus) {
  LoopbackServer server([](const RecordedRequest& request) {
    return request.target == "/there" ? LoopbackReply::Text(200, "content")
                                      : LoopbackReply::Text(404, "no");
  });
  const auto found = engine::ReadUrl(server.url("/there"));
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->body, "content");
  const auto missing = engine::ReadUrl(server.url("/elsewhere"));
  ASSERT_TRUE(missing.has_value());
  EXPECT_EQ(missing->statusCode, 404);
}

TEST(ReadUrlTest, NoResponseGivesNothingAndSaysWhy) {
  // The server is destroyed at the end of the inner block, so this URL then names a port where
  // nothing listens and the connection is refused.
  std::string gone;
  {
    LoopbackServer server;
    gone = server.url("/a");
  }
  const struct {
    const char* name;
    std::string url;
    const char* why;
  } cases[] = {
      {"OtherScheme", "file:///etc/passwd", "scheme \"file\" is not allowed"},
      {"RefusedConnection", gone, "Couldn't connect"},
  };
  for (const auto& data : cases) {
    SCOPED_TRACE(data.name);
    std::string error;
    EXPECT_EQ(engine::ReadUrl(data.url, &error), std::nullopt);
    EXPECT_THAT(error, testing::HasSubstr(data.why));
  }
}

}  // namespace
