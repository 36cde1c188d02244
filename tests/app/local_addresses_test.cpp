// The address list of the main dialog: every IPv4 address of the device,
// loopback included, lowest first, each on a line of its own.
#include "app/local_addresses.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/memory.h"
#include "platform/net/ip_address_table.h"

namespace {

std::vector<std::string> Lines(const std::u16string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find(u"\r\n", start)) != std::u16string::npos; start = end + 2) {
    lines.emplace_back(text.begin() + static_cast<std::ptrdiff_t>(start),
                       text.begin() + static_cast<std::ptrdiff_t>(end));
  }
  EXPECT_EQ(start, text.size()) << "the text ends with CR LF";
  return lines;
}

TEST(LocalAddressesTest, EveryAddressOnItsOwnLineLowestFirstLoopbackIncluded) {
  const std::vector<std::string> lines = Lines(LocalAddressText().str());
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "127.0.0.1"), lines.end());
  std::vector<std::uint32_t> addresses;
  for (const std::string& line : lines) {
    in_addr parsed{};
    ASSERT_EQ(inet_pton(AF_INET, line.c_str(), &parsed), 1) << line;
    addresses.push_back(ntohl(parsed.s_addr));
  }
  EXPECT_TRUE(std::is_sorted(addresses.begin(), addresses.end()));
}

TEST(LocalAddressesTest, TableAsksForItsSizeFirstAndRefusesASmallBuffer) {
  namespace net = device::net;
  std::uint32_t size = 0;
  EXPECT_EQ(net::getIpAddrTable(nullptr, &size, true), net::ERROR_INSUFFICIENT_BUFFER_RESULT);
  ASSERT_GE(size, sizeof(net::MIB_IPADDRTABLE));
  std::vector<std::uint8_t> buffer(size);
  std::uint32_t small = size - 1;
  EXPECT_EQ(net::getIpAddrTable(reinterpret_cast<net::MIB_IPADDRTABLE*>(buffer.data()), &small, true),
            net::ERROR_INSUFFICIENT_BUFFER_RESULT);
  EXPECT_EQ(small, size);
  EXPECT_EQ(net::getIpAddrTable(reinterpret_cast<net::MIB_IPADDRTABLE*>(buffer.data()), &size, true),
            net::NO_ERROR_RESULT);
}

TEST(LocalAddressesTest, NoMemoryForTheTableLeavesTheListEmpty) {
  device::memory::ScopedAllocationFailure fail([](std::size_t) { return true; });
  EXPECT_TRUE(LocalAddressText().IsEmpty());
}

}  // namespace
