#include "platform/net/host_address.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>

#include "platform/core/device_config.h"
#include "platform/core/thread.h"

namespace {

using device::net::resolveHostName;
using device::net::ScopedNameLookup;

constexpr std::uint32_t kViewerAddress = 0x0A010203;  // 10.1.2.3 in host order

// Every lookup here goes to a stand-in resolver: nothing asks the network.
class HostAddressTest : public ::testing::Test {
 protected:
  void SetUp() override { SetLoopbackOnly(false); }
  void TearDown() override { device::setConfig(m_saved); }

  void SetLoopbackOnly(bool loopbackOnly) {
    device::DeviceConfig config = m_saved;
    config.outboundLoopbackOnly = loopbackOnly;
    device::setConfig(config);
  }

  static bool KnowsOnlyTheViewer(const std::string& name, std::uint32_t& address) {
    if (name != "viewer.test") return false;
    address = htonl(kViewerAddress);
    return true;
  }

  struct Lookup {
    const char* name;
    std::uint32_t address = 0;
    bool found = false;
  };

  static std::uint32_t Resolve(void* parameter) {
    auto* lookup = static_cast<Lookup*>(parameter);
    lookup->found = resolveHostName(lookup->name, lookup->address);
    return 0;
  }

  // Resolves on a device thread, as the outbound worker does.
  static Lookup OnDeviceThread(const char* name) {
    Lookup lookup{name};
    auto thread = device::Thread::start(Resolve, &lookup);
    EXPECT_NE(thread, nullptr);
    if (thread != nullptr) {
      EXPECT_TRUE(thread->wait(std::chrono::seconds(5)));
    }
    return lookup;
  }

 private:
  device::DeviceConfig m_saved = device::config();
};

TEST_F(HostAddressTest, NamesResolveOnAndOffDeviceThreads) {
  const ScopedNameLookup resolver(KnowsOnlyTheViewer);
  std::uint32_t address = 0;
  EXPECT_TRUE(resolveHostName("viewer.test", address));
  EXPECT_EQ(ntohl(address), kViewerAddress);
  EXPECT_FALSE(resolveHostName("other.test", address));

  const Lookup known = OnDeviceThread("viewer.test");
  EXPECT_TRUE(known.found);
  EXPECT_EQ(ntohl(known.address), kViewerAddress);
  EXPECT_FALSE(OnDeviceThread("other.test").found);
}

TEST_F(HostAddressTest, LimitedToLoopbackOnlyLocalhostNamesResolveAndNothingIsAsked) {
  SetLoopbackOnly(true);
  int asked = 0;
  const ScopedNameLookup resolver([&asked](const std::string& name, std::uint32_t& address) {
    ++asked;
    return KnowsOnlyTheViewer(name, address);
  });
  const struct {
    const char* name;
    bool resolves;
  } cases[] = {{"localhost", true}, {"viewer.localhost", true}, {"viewer.test", false}, {"localhost.example", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::uint32_t address = 0;
    EXPECT_EQ(resolveHostName(c.name, address), c.resolves);
    if (c.resolves) {
      EXPECT_EQ(ntohl(address), 0x7F000001u);
    }
  }
  EXPECT_EQ(asked, 0);
}

// A resolver that does not answer must not keep a forced end from finishing:
// the thread gives up its lookup and is joined while the resolver still waits.
TEST_F(HostAddressTest, ForcedEndDoesNotWaitForAHangingLookup) {
  auto entered = std::make_shared<std::promise<void>>();
  auto release = std::make_shared<std::promise<void>>();
  auto returned = std::make_shared<std::promise<void>>();
  const ScopedNameLookup resolver([entered, release, returned](const std::string&, std::uint32_t&) {
    entered->set_value();
    release->get_future().wait();
    returned->set_value();
    return false;
  });
  Lookup lookup{"slow.test"};
  lookup.found = true;
  auto thread = device::Thread::start(Resolve, &lookup);
  ASSERT_NE(thread, nullptr);
  ASSERT_EQ(entered->get_future().wait_for(std::chrono::seconds(5)), std::future_status::ready);

  auto ended = std::async(std::launch::async, [&thread] { thread->terminate(); });
  EXPECT_EQ(ended.wait_for(std::chrono::seconds(5)), std::future_status::ready)
      << "the forced end waited for the resolver";
  release->set_value();
  ended.wait();
  EXPECT_TRUE(thread->finished());
  EXPECT_FALSE(lookup.found);
  // The abandoned lookup still ends by itself.
  EXPECT_EQ(returned->get_future().wait_for(std::chrono::seconds(5)), std::future_status::ready);
}

}  // namespace
