// Input sent back to back through the wire keeps its order: characters pasted
// through the clipboard, keys and taps mixed, each handled by the device
// before the next is read, so what arrives in a field is exactly what was sent.
#include <gtest/gtest.h>

#include <string>

#include "device_layout.h"
#include "res/resource_ids.h"
#include "stored_clients.h"
#include "support/server_process.h"
#include "wire_viewer.h"

namespace {

using app_test::CaptionOk;
using app_test::Centre;
using app_test::ControlRect;

constexpr int kEvents = 300;

TEST(TypingTest, ThreeHundredEventsBackToBackGiveExactlyTheTextSent) {
  test_support::ServerProcess server;
  ASSERT_TRUE(server.listening()) << server.output();

  std::u16string expected;
  {
    app_test::WireViewer viewer = app_test::WireViewer::Connect(server.port());
    ASSERT_TRUE(app_test::ShowsADialog(viewer.SettledDialog()));
    viewer.Tap(Centre(ControlRect(IDD_SERVER_DIALOG, IDC_SERVER_EDIT_CLIENTS)));
    viewer.Tap(Centre(ControlRect(IDD_CLIENTS, IDC_CLIENTS_ADD)));
    // The entry dialog opens with the focus in Name.

    const char16_t twoBytes[] = u"\u00E9\u00FC\u00F6\u00E4\u00DF\u00F1\u00C5\u0416\u03A9";
    const POINT aside{236, 45};  // the dialog's own page, right of every control
    int sent = 0;
    for (int i = 0; sent < kEvents; ++i) {
      switch (i % 5) {
        case 0:
        case 1: {  // one byte of the code page
          const auto c = static_cast<char16_t>(u'a' + i % 26);
          viewer.TypeCharacter(c);
          expected += c;
          sent += 1;
          break;
        }
        case 2: {  // two bytes of the code page
          const char16_t c = twoBytes[i % (std::size(twoBytes) - 1)];
          viewer.TypeCharacter(c);
          expected += c;
          sent += 1;
          break;
        }
        case 3: {  // a key, pressed and released
          const auto digit = static_cast<char>('0' + i % 10);
          viewer.Key(static_cast<std::uint8_t>(digit));
          expected += static_cast<char16_t>(digit);
          sent += 2;
          break;
        }
        default:  // a tap that leaves the focus where it is
          viewer.Tap(aside);
          sent += 1;
          break;
      }
    }

    viewer.Tap(Centre(ControlRect(IDD_CLIENT, IDC_CLIENT_HOST)));
    viewer.TypeKeys("127.0.0.1:9");
    viewer.Tap(CaptionOk());  // the entry dialog
    viewer.Tap(CaptionOk());  // the clients dialog: the list is saved
    ASSERT_TRUE(app_test::ShowsADialog(viewer.SettledDialog()));
  }
  EXPECT_EQ(server.stop(), 0);

  const auto stored = app_test::StoredClients(server.home());
  ASSERT_TRUE(stored);
  ASSERT_EQ(stored->size(), 1u);
  EXPECT_EQ(stored->front().name, expected);
  EXPECT_EQ(stored->front().host, u"127.0.0.1:9");
}

}  // namespace
