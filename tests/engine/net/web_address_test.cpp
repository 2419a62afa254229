/*
 * Feeds a table of URLs to engine::IsWebAddress and checks the verdict together with the reason,
 * which stays empty exactly when the address is accepted.
 */
#include "engine/net/web_address.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const struct {
  const char* name;
  std::string url;
  bool accepted;
} kAddresses[] = {
    {"Http", "http://127.0.0.1:8080/vellumtor/famous/map", true},
    {"Https", "https://reading.example.com/a?b=c", true},
    {"UpperCaseScheme", "HTTP://reading.example.com/", true},
    {"File", "file:///etc/passwd", false},
    {"UpperCaseFile", "FILE:///etc/passwd", false},
    {"Ftp", "ftp://reading.example.com/a", false},
    {"Gopher", "gopher://127.0.0.1:70/_SET", false},
    {"Dict", "dict://127.0.0.1:11211/stat", false},
    {"NoScheme", "reading.example.com/a", false},
    {"NoHost", "http://", false},
    {"Empty", "", false},
    {"NulHidesTheRest", std::string("http://a.example/\0file:///etc/passwd", 37), false},
};

TEST(WebAddressTest, OnlyHttpAndHttpsWithAHostPass) {
  for (const auto& data : kAddresses) {
    SCOPED_TRACE(data.name);
    std::string why;
    EXPECT_EQ(engine::IsWebAddress(data.url, &why), data.accepted);
    EXPECT_EQ(why.empty(), data.accepted) << why;
  }
}

}  // namespace
