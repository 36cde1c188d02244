// The text Connect hands to the outbound connection: the port rule, and targets
// that do not fit refused with the buffer untouched.
#include "app/connect_target.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "net/worker_state.h"

namespace {

struct Case {
  std::u16string text;
  int result;
  std::string target;  // what the buffer holds afterwards
};

TEST(ConnectTargetTest, PortRuleAndLimits) {
  const std::u16string host250(250, u'h');
  const std::u16string host251(251, u'h');
  const Case cases[] = {
      {u"192.168.0.7", TARGET_OK, "192.168.0.7:1024"},
      {u"192.168.0.1:5012", TARGET_OK, "192.168.0.1:5012"},
      {u":5012", TARGET_OK, ":5012:1024"},  // a colon first starts no port
      {u"", TARGET_OK, ":1024"},
      {u"h\u00E9te", TARGET_OK, "h\xC3\xA9te:1024"},          // the ANSI code page is UTF-8
      {host250, TARGET_OK, std::string(250, 'h') + ":1024"},  // 255 bytes and the terminator
      {host251, TARGET_TOO_LONG, "untouched"},
      {std::u16string(253, u'h') + u":1", TARGET_OK, std::string(253, 'h') + ":1"},
      {std::u16string(253, u'h') + u":12", TARGET_TOO_LONG, "untouched"},
      // Two bytes a character: 128 of them with the port do not fit.
      {std::u16string(125, u'\u00E9'), TARGET_OK,
       [] {
         std::string s;
         for (int i = 0; i < 125; ++i) s += "\xC3\xA9";
         return s + ":1024";
       }()},
      {std::u16string(126, u'\u00E9'), TARGET_TOO_LONG, "untouched"},
      {u"a\xD800"
       u"b",
       TARGET_NOT_TEXT, "untouched"},  // half a surrogate pair
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "text of " << c.text.size() << " characters");
    char target[TARGET_TEXT_BYTES];
    std::strcpy(target, "untouched");
    EXPECT_EQ(MakeConnectTarget(CString(c.text), target, TARGET_TEXT_BYTES), c.result);
    EXPECT_EQ(std::string(target), c.target);
  }
}

}  // namespace
