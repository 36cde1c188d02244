// The token and origin checks that guard the bridge.
#include "viewer/web/access_check.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace lumivue::web {
namespace {

TEST(AccessCheck, TokenIsFoundInTheQueryOnly) {
  const struct {
    const char* target;
    const char* token;
  } cases[] = {
      {"/ws?token=abc", "abc"}, {"/ws?x=1&token=abc&y=2", "abc"},
      {"/ws?token=", ""},       {"/ws", ""},
      {"/ws?tokens=abc", ""},   {"/token=abc", ""},
      {"/?a=token=abc", ""},    {"/?token=abc#x", "abc#x"},
  };
  for (const auto& c : cases) EXPECT_EQ(tokenInTarget(c.target), c.token) << c.target;
}

TEST(AccessCheck, TokenMatchesOnlyWhole) {
  EXPECT_TRUE(tokenMatches("0123abcd", "0123abcd"));
  for (const char* wrong : {"", "0123abc", "0123abcde", "0123abce", "1123abcd"}) {
    EXPECT_FALSE(tokenMatches(wrong, "0123abcd")) << wrong;
  }
  EXPECT_FALSE(tokenMatches("", ""));
}

TEST(AccessCheck, OriginMustBeThePagesOwn) {
  EXPECT_TRUE(sameOrigin("http://127.0.0.1:8080", "127.0.0.1:8080"));
  const struct {
    const char* origin;
    const char* host;
  } refused[] = {
      {"http://127.0.0.1:8081", "127.0.0.1:8080"},
      {"https://127.0.0.1:8080", "127.0.0.1:8080"},
      {"http://evil.example", "127.0.0.1:8080"},
      {"", "127.0.0.1:8080"},
      {"null", "127.0.0.1:8080"},
      {"http://", ""},
      {"http://127.0.0.1:8080/", "127.0.0.1:8080"},
  };
  for (const auto& c : refused) EXPECT_FALSE(sameOrigin(c.origin, c.host)) << c.origin << " for " << c.host;
}

TEST(AccessCheck, TokensAreLongAndDiffer) {
  std::set<std::string> seen;
  for (int i = 0; i < 20; ++i) {
    const std::string token = makeAccessToken();
    EXPECT_EQ(token.size(), 32u);
    EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos);
    seen.insert(token);
  }
  EXPECT_EQ(seen.size(), 20u);
}

}  // namespace
}  // namespace lumivue::web
