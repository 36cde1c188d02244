// The live view's window under SDL's offscreen driver, against a device on
// loopback: what it shows, and what the user's mouse and keyboard send.
#include "viewer/window/viewer_session.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "platform/gfx/screen.h"
#include "viewer/protocol/absolute_position.h"
#include "viewer/protocol/error.h"
#include "viewer/protocol/input_builders.h"
#include "viewer/protocol/listener.h"
#include "viewer/protocol/virtual_keys.h"
#include "viewer/scoped_environment.h"
#include "viewer/screen_pictures.h"
#include "viewer/serving_device.h"
#include "viewer/window_pixels.h"

namespace lumivue::viewer {
namespace {

using client::InputEvent;
using client::RgbaImage;
using client::testing::ServingDevice;
using namespace std::chrono_literals;

constexpr int kScale = 2;

class ViewerSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    client::testing::resetDeviceScreen();
    expected_ = client::testing::screenPicture(client::FrameRequest{});
    video_ = std::make_unique<SdlVideo>();
  }

  // A session on `device`, at 16 bits, twice the screen's size.
  std::unique_ptr<ViewerSession> open(client::Connection connection, SessionSettings settings = {}) {
    settings.scale = kScale;
    settings.feed.maxFps = 0;
    settings.deviceName = "test device";
    const client::ScreenInfo screen = connection.screenInfo();
    return std::make_unique<ViewerSession>(*video_, std::move(connection), screen, settings);
  }

  static client::Connection connectTo(const ServingDevice& device) {
    return client::Connection::open(client::HostPort{"127.0.0.1", device.port()}, {5000ms});
  }

  // Steps the session until `done` holds, ten seconds at most.
  template <typename Done>
  static bool stepUntil(ViewerSession& session, Done done) {
    for (int attempt = 0; attempt < 1000; ++attempt) {
      if (done()) return true;
      if (!session.step(10ms)) break;
    }
    return done();
  }

  // The window shows the device's picture: each device pixel at a sample of
  // places is a square of kScale x kScale window pixels of its colour.
  bool showsPicture(const ViewerSession& session, const RgbaImage& picture) const {
    for (int y = 0; y < picture.height; y += 7) {
      for (int x = 0; x < picture.width; x += 5) {
        const std::uint8_t* want = picture.at(x, y);
        for (const int corner : {0, kScale - 1}) {
          const auto got = client::testing::windowPixel(session.window(), x * kScale + corner, y * kScale + corner);
          if (got[0] != want[0] || got[1] != want[1] || got[2] != want[2]) return false;
        }
      }
    }
    return true;
  }

  static void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1); }

  static SDL_Event button(Uint32 type, int x, int y, Uint8 clicks) {
    SDL_Event event{};
    event.type = type;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.clicks = clicks;
    event.button.x = x;
    event.button.y = y;
    return event;
  }

  static SDL_Event key(Uint32 type, SDL_Keycode sym) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.sym = sym;
    return event;
  }

  static SDL_Event windowEvent(Uint8 what) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    return event;
  }

  client::testing::ScopedEnvironment driver_{"SDL_VIDEODRIVER", "offscreen"};
  RgbaImage expected_;
  std::unique_ptr<SdlVideo> video_;
};

TEST_F(ViewerSessionTest, ShowsTheDevicesScreen) {
  ServingDevice device;
  auto session = open(connectTo(device));
  EXPECT_TRUE(stepUntil(*session, [&] { return showsPicture(*session, expected_); }));
  // The red corner and the blue one, where the picture has them.
  EXPECT_EQ(client::testing::windowPixel(session->window(), 5 * kScale, 5 * kScale),
            (std::array<std::uint8_t, 3>{255, 0, 0}));
  EXPECT_EQ(client::testing::windowPixel(session->window(), 235 * kScale, 315 * kScale),
            (std::array<std::uint8_t, 3>{0, 0, 255}));

  device::screen().fillRect(60, 60, 50, 50, 0, 0, 0);
  EXPECT_TRUE(stepUntil(*session, [&] {
    return client::testing::windowPixel(session->window(), 80 * kScale, 80 * kScale) ==
           std::array<std::uint8_t, 3>{0, 0, 0};
  }));
}

// A small change is drawn by its rows alone: they show the change, and every
// other row still shows what it did.
TEST_F(ViewerSessionTest, ASmallChangeRedrawsItsRowsAndKeepsTheRest) {
  device::screen().fillRect(60, 150, 50, 8, 0, 0, 0);
  const RgbaImage changed = client::testing::screenPicture(client::FrameRequest{});
  client::testing::resetDeviceScreen();
  ServingDevice device;
  auto session = open(connectTo(device));
  ASSERT_TRUE(stepUntil(*session, [&] { return showsPicture(*session, expected_); }));
  device::screen().fillRect(60, 150, 50, 8, 0, 0, 0);
  EXPECT_TRUE(stepUntil(*session, [&] { return showsPicture(*session, changed); }));
}

// A click turns into the stylus going down and up at the device pixel under
// the pointer, in the device's absolute space; a double click is two such
// clicks; keys and typed text arrive as their events.
TEST_F(ViewerSessionTest, MouseAndKeyboardBecomeInputEvents) {
  ServingDevice device;
  auto session = open(connectTo(device));
  ASSERT_TRUE(stepUntil(*session, [&] { return showsPicture(*session, expected_); }));

  push(button(SDL_MOUSEBUTTONDOWN, 21, 41, 1));
  push(button(SDL_MOUSEBUTTONUP, 21, 41, 1));
  push(button(SDL_MOUSEBUTTONDOWN, 21, 41, 2));
  push(button(SDL_MOUSEBUTTONUP, 21, 41, 2));
  push(key(SDL_KEYDOWN, SDLK_x));
  push(key(SDL_KEYUP, SDLK_x));
  SDL_Event typed{};
  typed.type = SDL_TEXTINPUT;
  std::strcpy(typed.text.text, "\xC3\xBC");  // u with diaeresis
  push(typed);
  ASSERT_TRUE(stepUntil(*session, [&] { return device.inputEvents().size() >= 7; }));

  const auto events = device.inputEvents();
  ASSERT_EQ(events.size(), 7u);
  const std::uint16_t x = client::absoluteAxis(10, 240);
  const std::uint16_t y = client::absoluteAxis(20, 320);
  const std::uint32_t codes[] = {client::WM_LBUTTONDOWN, client::WM_LBUTTONUP, client::WM_LBUTTONDOWN,
                                 client::WM_LBUTTONUP};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(events[i].uMsg, codes[i]) << i;
    EXPECT_EQ(events[i].x, x) << i;
    EXPECT_EQ(events[i].y, y) << i;
  }
  EXPECT_EQ(events[4].uMsg, client::WM_KEYDOWN);
  EXPECT_EQ(events[4].wParam, static_cast<std::uint32_t>('X'));
  EXPECT_EQ(events[5].uMsg, client::WM_KEYUP);
  EXPECT_EQ(events[6].uMsg, client::WM_IME_CHAR);
  EXPECT_EQ(events[6].wParam, 0xC3BCu);
}

// Closing the window with Alt+F4 while the stylus is down: the device hears
// the stylus and the keys still held let go before the viewer hangs up, and
// no second release of a key already released.
TEST_F(ViewerSessionTest, ClosingTheWindowLetsGoOfWhatIsHeld) {
  ServingDevice device;
  auto session = open(connectTo(device));
  ASSERT_TRUE(stepUntil(*session, [&] { return showsPicture(*session, expected_); }));
  push(key(SDL_KEYDOWN, SDLK_x));
  push(key(SDL_KEYUP, SDLK_x));
  push(button(SDL_MOUSEBUTTONDOWN, 21, 41, 1));
  push(key(SDL_KEYDOWN, SDLK_LALT));
  push(key(SDL_KEYDOWN, SDLK_F4));
  push(windowEvent(SDL_WINDOWEVENT_CLOSE));
  session->run();
  session.reset();
  device.join();

  const auto events = device.inputEvents();
  const std::vector<std::pair<std::uint32_t, std::uint32_t>> expected = {{client::WM_KEYDOWN, 'X'},
                                                                         {client::WM_KEYUP, 'X'},
                                                                         {client::WM_LBUTTONDOWN, 0},
                                                                         {client::WM_KEYDOWN, client::VK_MENU},
                                                                         {client::WM_KEYDOWN, client::VK_F1 + 3},
                                                                         {client::WM_LBUTTONUP, 0},
                                                                         {client::WM_KEYUP, client::VK_MENU},
                                                                         {client::WM_KEYUP, client::VK_F1 + 3}};
  ASSERT_EQ(events.size(), expected.size());
  for (std::size_t i = 0; i < events.size(); ++i) {
    EXPECT_EQ(events[i].uMsg, expected[i].first) << i;
    if (events[i].uMsg != client::WM_LBUTTONDOWN && events[i].uMsg != client::WM_LBUTTONUP) {
      EXPECT_EQ(events[i].wParam, expected[i].second) << i;
    }
  }
  EXPECT_EQ(events[5].x, client::absoluteAxis(10, 240));
  EXPECT_EQ(events[5].y, client::absoluteAxis(20, 320));
}

// View only: clicks, keys and text reach no one, also on closing; the title
// says so.
TEST_F(ViewerSessionTest, ViewOnlySendsNoInput) {
  ServingDevice device;
  SessionSettings settings;
  settings.viewOnly = true;
  auto session = open(connectTo(device), settings);
  const auto title = [&] { return std::string(SDL_GetWindowTitle(session->window())); };
  ASSERT_TRUE(stepUntil(*session, [&] { return showsPicture(*session, expected_); }));
  EXPECT_TRUE(stepUntil(*session, [&] { return title().find("(view only)") != std::string::npos; })) << title();
  push(button(SDL_MOUSEBUTTONDOWN, 21, 41, 1));
  push(button(SDL_MOUSEBUTTONUP, 21, 41, 1));
  push(button(SDL_MOUSEBUTTONDOWN, 21, 41, 1));
  push(key(SDL_KEYDOWN, SDLK_LCTRL));
  SDL_Event typed{};
  typed.type = SDL_TEXTINPUT;
  std::strcpy(typed.text.text, "\xC3\xBC");
  push(typed);
  push(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
  push(windowEvent(SDL_WINDOWEVENT_CLOSE));
  session->run();
  session.reset();
  device.join();
  EXPECT_TRUE(device.inputEvents().empty());
  for (const std::uint8_t command : device.commands()) EXPECT_NE(command, std::uint8_t{'C'});
}

// Resized, the window scales the picture to fit, keeping its aspect, with
// bars beside it and blended edges; F12 shows it 1:1, centred, or scrolled by
// the wheel where the window is smaller. The pointer follows each view, and
// the view's keys and the wheel never reach the device.
TEST_F(ViewerSessionTest, TheViewScalesToFitOrScrollsAtActualSize) {
  using Rgb = std::array<std::uint8_t, 3>;
  constexpr Rgb kBlack{0, 0, 0};
  constexpr Rgb kWhite{255, 255, 255};
  constexpr Rgb kRed{255, 0, 0};
  constexpr Rgb kBlue{0, 0, 255};
  ServingDevice device;
  auto session = open(connectTo(device));
  ASSERT_TRUE(stepUntil(*session, [&] { return showsPicture(*session, expected_); }));
  const auto pixel = [&](int x, int y) { return client::testing::windowPixel(session->window(), x, y); };
  const auto click = [&](int x, int y) {
    push(button(SDL_MOUSEBUTTONDOWN, x, y, 1));
    push(button(SDL_MOUSEBUTTONUP, x, y, 1));
  };

  // 600x400 holds the 240x320 screen at 1.25: 300x400, from x = 150.
  SDL_SetWindowSize(session->window(), 600, 400);
  ASSERT_TRUE(stepUntil(*session, [&] { return pixel(153, 3) == kRed && pixel(10, 10) == kBlack; }));
  EXPECT_EQ(pixel(590, 390), kBlack);
  EXPECT_EQ(pixel(275, 125), kWhite);
  EXPECT_EQ(pixel(445, 395), kBlue);
  // The red square's edge, device x 10, falls inside window pixel 162.
  bool blended = false;
  for (int x = 158; x <= 166; ++x) blended = blended || (pixel(x, 3) != kRed && pixel(x, 3) != kWhite);
  EXPECT_TRUE(blended) << "the scaled picture is not filtered";
  click(275, 250);

  push(key(SDL_KEYDOWN, SDLK_F12));
  push(key(SDL_KEYUP, SDLK_F12));
  // 1:1 in 600x400: centred at (180, 40).
  ASSERT_TRUE(stepUntil(*session, [&] { return pixel(185, 45) == kRed && pixel(175, 45) == kBlack; }));
  EXPECT_EQ(pixel(180 + 235, 40 + 315), kBlue);
  click(280, 240);
  // Taken before the window changes again.
  ASSERT_TRUE(stepUntil(*session, [&] { return device.inputEvents().size() >= 4; }));

  // 1:1 in 200x200: the wheel scrolls 48 pixels a notch, up to the screen's edges.
  SDL_SetWindowSize(session->window(), 200, 200);
  ASSERT_TRUE(stepUntil(*session, [&] { return pixel(5, 5) == kRed; }));
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.x = 1;
  wheel.wheel.y = -3;
  push(wheel);
  ASSERT_TRUE(stepUntil(*session, [&] { return pixel(195, 195) == kBlue && pixel(5, 5) == kWhite; }));
  click(0, 0);

  ASSERT_TRUE(stepUntil(*session, [&] { return device.inputEvents().size() >= 6; }));
  const auto events = device.inputEvents();
  ASSERT_EQ(events.size(), 6u);
  const std::pair<int, int> pixels[] = {{100, 200}, {100, 200}, {40, 120}};
  for (std::size_t i = 0; i < events.size(); ++i) {
    EXPECT_EQ(events[i].uMsg, i % 2 == 0 ? client::WM_LBUTTONDOWN : client::WM_LBUTTONUP) << i;
    EXPECT_EQ(events[i].x, client::absoluteAxis(pixels[i / 2].first, 240)) << i;
    EXPECT_EQ(events[i].y, client::absoluteAxis(pixels[i / 2].second, 320)) << i;
  }
}

// F11 makes the window full screen and back; the device hears nothing of it.
TEST_F(ViewerSessionTest, F11TogglesFullScreen) {
  ServingDevice device;
  auto session = open(connectTo(device));
  const auto fullScreen = [&] { return (SDL_GetWindowFlags(session->window()) & SDL_WINDOW_FULLSCREEN) != 0; };
  push(key(SDL_KEYDOWN, SDLK_F11));
  push(key(SDL_KEYUP, SDLK_F11));
  ASSERT_TRUE(stepUntil(*session, fullScreen));
  push(key(SDL_KEYDOWN, SDLK_F11));
  push(key(SDL_KEYUP, SDLK_F11));
  push(key(SDL_KEYDOWN, SDLK_q));
  push(key(SDL_KEYUP, SDLK_q));
  ASSERT_TRUE(stepUntil(*session, [&] { return !fullScreen() && device.inputEvents().size() >= 2; }));
  const auto events = device.inputEvents();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].wParam, static_cast<std::uint32_t>('Q'));
  EXPECT_EQ(events[1].wParam, static_cast<std::uint32_t>('Q'));
}

// At scale 1 the window is as wide as the device's screen, 240 pixels: too
// narrow for the whole status line.
TEST_F(ViewerSessionTest, NarrowWindowsTitleIsTheShortStatusLine) {
  ServingDevice device;
  client::Connection connection = connectTo(device);
  const client::ScreenInfo screen = connection.screenInfo();
  SessionSettings settings;
  settings.deviceName = "192.168.0.7";
  ViewerSession session(*video_, std::move(connection), screen, settings);
  const auto title = [&] { return std::string(SDL_GetWindowTitle(session.window())); };
  EXPECT_TRUE(stepUntil(session, [&] { return title().starts_with("192.168.0.7 - "); })) << title();
  EXPECT_TRUE(title().ends_with(" fps")) << title();
  EXPECT_EQ(title().find("240x320"), std::string::npos) << title();
}

TEST_F(ViewerSessionTest, FollowsANewScreenSize) {
  ServingDevice device;
  auto session = open(connectTo(device));
  ASSERT_TRUE(stepUntil(*session, [&] { return showsPicture(*session, expected_); }));
  device::initScreen({100, 60, 16});
  device::screen().fillRect(0, 0, 100, 60, 0, 255, 0);
  EXPECT_TRUE(stepUntil(*session, [&] {
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(session->window(), &width, &height);
    return width == 100 * kScale && height == 60 * kScale &&
           client::testing::windowPixel(session->window(), 199, 119) == std::array<std::uint8_t, 3>{0, 255, 0};
  }));
}

TEST_F(ViewerSessionTest, ClosingTheWindowEndsTheSession) {
  ServingDevice device;
  auto session = open(connectTo(device));
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  push(quit);
  session->run();
  session.reset();
  // The viewer hung up: the device's conversation ends.
  device.join();
}

TEST_F(ViewerSessionTest, FrameLimitEndsTheSession) {
  ServingDevice device;
  SessionSettings settings;
  settings.feed.frameLimit = 4;
  auto session = open(connectTo(device), settings);
  session->run();
  EXPECT_TRUE(showsPicture(*session, expected_));
  EXPECT_EQ(device.frameRequests().size(), 4u);
}

TEST_F(ViewerSessionTest, DeviceGoingAwayIsAnError) {
  ServingDevice device(client::testing::ServingOptions{3, false});
  auto session = open(connectTo(device));
  try {
    session->run();
    ADD_FAILURE() << "the session ended as if all went well";
  } catch (const client::ClientError& error) {
    EXPECT_EQ(error.kind(), client::ErrorKind::Broken) << error.what();
  }
}

// listen: the device connects out to the viewer, and from then on it is the
// same conversation.
TEST_F(ViewerSessionTest, DeviceConnectingOutToAListeningViewer) {
  client::Listener listener = client::Listener::open(client::HostPort{"127.0.0.1", 0});
  ServingDevice device(client::testing::FakeDevice::ConnectOut{listener.port()});
  auto session = open(client::Connection(listener.acceptOne(5000ms), {5000ms}));
  EXPECT_TRUE(stepUntil(*session, [&] { return showsPicture(*session, expected_); }));
  push(button(SDL_MOUSEBUTTONDOWN, 479, 639, 1));
  push(button(SDL_MOUSEBUTTONUP, 479, 639, 1));
  ASSERT_TRUE(stepUntil(*session, [&] { return device.inputEvents().size() >= 2; }));
  const auto events = device.inputEvents();
  EXPECT_EQ(events[0].uMsg, client::WM_LBUTTONDOWN);
  EXPECT_EQ(events[1].uMsg, client::WM_LBUTTONUP);
  EXPECT_EQ(events[1].x, client::absoluteAxis(239, 240));
  EXPECT_EQ(events[1].y, client::absoluteAxis(319, 320));
  EXPECT_EQ(device.commands().front(), 'A');
  EXPECT_EQ(device.frameRequests().front().bNewReference, 1);
}

}  // namespace
}  // namespace lumivue::viewer
