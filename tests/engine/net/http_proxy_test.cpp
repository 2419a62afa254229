/*
 * Checks the process-wide proxy setting by sending real requests through a local tinyproxy to the
 * loopback server. The Via header the server receives and the proxy's own log show which way a
 * request went. Further tests cover proxy settings in the environment and which addresses are
 * accepted.
 */
#include "engine/net/http_proxy.h"

#include <stdlib.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "http_test_fixture.h"
#include "support/tinyproxy.h"

namespace {

using engine::HttpMethod;
using engine::HttpProxy;

class HttpProxyTest : public HttpClientTest {
 protected:
  // The setting is static, so without this a proxy that has stopped would still be used by later
  // tests.
  void TearDown() override { HttpProxy::Clear(); }

  // Sends one field along, so a caller can see that the body survives the route, and returns the
  // latest request the server recorded.
  RecordedRequest Fetch(const std::string& path) {
    Outcome outcome;
    auto request = Request(server.url(path), HttpMethod::Get, outcome);
    request->AddField("token", "abc");
    SendAndWait(request, outcome);
    EXPECT_EQ(outcome.state, engine::HttpRequestState::Finished) << request->errorText();
    return server.requests().back();
  }
};

TEST_F(HttpProxyTest, RequestsGoThroughTheProxyUntilItIsCleared) {
  Tinyproxy proxy;
  ASSERT_TRUE(HttpProxy::Set(proxy.url()));

  const RecordedRequest proxied = Fetch("/through-proxy");
  EXPECT_THAT(proxied.Header("Via"), testing::HasSubstr(Tinyproxy::kViaName));
  EXPECT_EQ(proxied.target, "/through-proxy");
  EXPECT_EQ(proxied.body, "token=abc");
  // The proxy is asked for the full address, while the server above sees the bare path.
  EXPECT_THAT(proxy.log(), testing::HasSubstr("GET " + server.url("/through-proxy")));

  ASSERT_TRUE(HttpProxy::Set(""));
  const RecordedRequest direct = Fetch("/direct");
  EXPECT_FALSE(direct.HasHeader("Via"));
  EXPECT_THAT(proxy.log(), testing::Not(testing::HasSubstr("/direct")));
}

TEST_F(HttpProxyTest, EnvironmentProxySettingsAreIgnored) {
  Tinyproxy proxy;
  // A proxy from the environment would be a dead port; an exception list would skip the proxy.
  setenv("http_proxy", "http://127.0.0.1:9", 1);
  setenv("no_proxy", "127.0.0.1", 1);
  // The first fetch runs with no proxy set, the second with one, so each variable is tested where
  // it would matter.
  const RecordedRequest direct = Fetch("/direct");
  ASSERT_TRUE(HttpProxy::Set(proxy.url()));
  const RecordedRequest proxied = Fetch("/proxied");
  unsetenv("http_proxy");
  unsetenv("no_proxy");
  EXPECT_FALSE(direct.HasHeader("Via"));
  EXPECT_THAT(proxied.Header("Via"), testing::HasSubstr(Tinyproxy::kViaName));
}

TEST_F(HttpProxyTest, AcceptsOnlyWebProxyAddresses) {
  const struct {
    const char* name;
    const char* address;
    bool accepted;
    const char* current;
  } cases[] = {
      {"WithoutScheme", "127.0.0.1:8888", true, "http://127.0.0.1:8888"},
      {"Https", "https://proxy.example:443", true, "https://proxy.example:443"},
      {"SocksKeepsTheEarlier", "socks5://127.0.0.1:1080", false, "https://proxy.example:443"},
      {"FileKeepsTheEarlier", "file:///tmp/proxy", false, "https://proxy.example:443"},
      {"EmptyClears", "", true, ""},
  };
  // The rows build on each other: a refused address must leave the one accepted before it, so
  // their order matters.
  for (const auto& data : cases) {
    SCOPED_TRACE(data.name);
    EXPECT_EQ(HttpProxy::Set(data.address), data.accepted);
    EXPECT_EQ(HttpProxy::current(), data.current);
  }
}

}  // namespace
