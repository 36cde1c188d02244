// The client list's registry store, against the device's real registry in a
// folder of its own.
#include "clients/client_store.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "client_list_support.h"
#include "clients/client_entry.h"
#include "platform/core/device_config.h"
#include "platform/core/memory.h"
#include "platform/registry/registry.h"
#include "platform/registry/registry_database.h"
#include "platform/registry/registry_keys.h"
#include "platform/registry/registry_values.h"

namespace clients_test {
namespace {

namespace reg = device::registry;
using Bytes = std::vector<std::uint8_t>;

constexpr const char16_t* kClientsKey = u"Software\\Vantorel\\Lumivue\\Clients";

Bytes Utf16Le(std::u16string_view text) {
  Bytes bytes;
  for (const char16_t c : text) {
    bytes.push_back(static_cast<std::uint8_t>(c & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(c >> 8));
  }
  return bytes;
}

Bytes Terminated(std::u16string_view text) {
  Bytes bytes = Utf16Le(text);
  bytes.insert(bytes.end(), {0, 0});
  return bytes;
}

struct StoredValue {
  std::u16string name;
  reg::DWORD type = reg::REG_NONE;
  Bytes data;
  friend bool operator==(const StoredValue&, const StoredValue&) = default;
};

void PrintTo(const StoredValue& value, std::ostream* out) {
  *out << "{\"" << Printable(value.name) << "\", type " << value.type << ", " << value.data.size() << " bytes}";
}

StoredValue Sz(std::u16string name, std::u16string_view host) { return {std::move(name), reg::REG_SZ, Utf16Le(host)}; }

class ClientStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = ::testing::TempDir() + "clients-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_root = pattern;
    m_saved = device::config();
    device::DeviceConfig config = m_saved;
    config.homeDirectory = m_root + "/home";
    reg::closeRegistry();
    device::setConfig(config);
  }

  void TearDown() override {
    reg::closeRegistry();
    device::setConfig(m_saved);
    std::filesystem::remove_all(m_root);
  }

  static bool KeyExists() {
    reg::HKEY key = nullptr;
    if (reg::openKey(reg::HKEY_CURRENT_USER, kClientsKey, &key) != reg::ERROR_SUCCESS) return false;
    reg::closeKey(key);
    return true;
  }

  // Every value of the key in enumeration order, read with buffers large enough for anything.
  static std::vector<StoredValue> StoredValues() {
    std::vector<StoredValue> values;
    reg::HKEY key = nullptr;
    EXPECT_EQ(reg::openKey(reg::HKEY_CURRENT_USER, kClientsKey, &key), reg::ERROR_SUCCESS);
    for (reg::DWORD index = 0;; ++index) {
      std::u16string name(reg::MAX_VALUE_NAME_CHARS + 1, u'\0');
      Bytes data(reg::MAX_VALUE_DATA_BYTES);
      auto nameChars = static_cast<reg::DWORD>(name.size());
      auto dataBytes = static_cast<reg::DWORD>(data.size());
      reg::DWORD type = reg::REG_NONE;
      const reg::LONG result = reg::enumValue(key, index, name.data(), &nameChars, &type, data.data(), &dataBytes);
      if (result != reg::ERROR_SUCCESS) {
        EXPECT_EQ(result, reg::ERROR_NO_MORE_ITEMS);
        break;
      }
      values.push_back({name.substr(0, nameChars), type, Bytes(data.begin(), data.begin() + dataBytes)});
    }
    reg::closeKey(key);
    return values;
  }

  // Writes the key as another program might have left it.
  static void WriteValues(const std::vector<StoredValue>& values) {
    reg::deleteKey(reg::HKEY_CURRENT_USER, kClientsKey);
    reg::HKEY key = nullptr;
    ASSERT_EQ(reg::createKey(reg::HKEY_CURRENT_USER, kClientsKey, &key, nullptr), reg::ERROR_SUCCESS);
    for (const StoredValue& v : values) {
      ASSERT_EQ(reg::setValue(key, v.name.c_str(), v.type, v.data.data(), static_cast<reg::DWORD>(v.data.size())),
                reg::ERROR_SUCCESS);
    }
    reg::closeKey(key);
  }

  static BOOL Save(const std::vector<Client>& clients) {
    ClientList list(clients);
    return SaveClientList(list.list());
  }

  std::string m_root;
  device::DeviceConfig m_saved;
};

TEST_F(ClientStoreTest, WithoutAStoredListTheListIsLeftAlone) {
  ClientList list({{u"Home", u"192.168.0.2"}, {u"Work", u"10.0.0.1:5012"}});
  const std::vector<CClientEntry*> before = list.Pointers();
  EXPECT_EQ(LoadClientList(list.list()), FALSE);
  EXPECT_EQ(list.Pointers(), before);
  EXPECT_EQ(list.Entries(), (std::vector<Client>{{u"Home", u"192.168.0.2"}, {u"Work", u"10.0.0.1:5012"}}));
  EXPECT_FALSE(KeyExists());
}

TEST_F(ClientStoreTest, ASavedListIsStoredAsStringValuesAndLoadsBack) {
  const std::u16string host512(512, u'h');
  const std::u16string host513(513, u'h');
  const std::u16string name1024(1024, u'n');
  const struct {
    const char* what;
    std::vector<Client> saved;
    std::vector<StoredValue> stored;
    std::vector<Client> loaded;
  } cases[] = {
      {"names and hosts in list order",
       {{u"Work", u"work.example:5012"}, {u"Home", u"192.168.0.2"}, {u"Caf\u00E9 \u2615", u"10.0.0.7"}},
       {Sz(u"Work", u"work.example:5012"), Sz(u"Home", u"192.168.0.2"), Sz(u"Caf\u00E9 \u2615", u"10.0.0.7")},
       {{u"Work", u"work.example:5012"}, {u"Home", u"192.168.0.2"}, {u"Caf\u00E9 \u2615", u"10.0.0.7"}}},
      {"an empty host is a value of no bytes", {{u"Office", u""}}, {{u"Office", reg::REG_SZ, {}}}, {{u"Office", u""}}},
      {"an empty name is the unnamed value", {{u"", u"10.0.0.1"}}, {Sz(u"", u"10.0.0.1")}, {{u"", u"10.0.0.1"}}},
      {"equal names leave the later host in the first place",
       {{u"Desk", u"first"}, {u"Laptop", u"l"}, {u"Desk", u"second"}},
       {Sz(u"Desk", u"second"), Sz(u"Laptop", u"l")},
       {{u"Desk", u"second"}, {u"Laptop", u"l"}}},
      {"names equal but for case are one name",
       {{u"Desk", u"first"}, {u"DESK", u"second"}},
       {Sz(u"Desk", u"second")},
       {{u"Desk", u"second"}}},
      {"hosts of 512 and 513 characters",
       {{u"A", host512}, {u"B", host513}, {u"C", u"c"}},
       {Sz(u"A", host512), Sz(u"B", host513), Sz(u"C", u"c")},
       {{u"A", host512}, {u"B", host513}, {u"C", u"c"}}},
      {"a name of 1024 characters",
       {{name1024, u"far"}, {u"Near", u"n"}},
       {Sz(name1024, u"far"), Sz(u"Near", u"n")},
       {{name1024, u"far"}, {u"Near", u"n"}}},
      {"an empty list", {}, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(Save({{u"Old", u"old.example"}, {u"Work", u"old work"}}), TRUE);
    EXPECT_EQ(Save(c.saved), TRUE);
    EXPECT_EQ(StoredValues(), c.stored);
    ClientList list(std::vector<Client>{{u"Stale", u"s"}});
    EXPECT_EQ(LoadClientList(list.list()), TRUE);
    EXPECT_EQ(list.Entries(), c.loaded);
  }
}

// Strings as other writers store them, values of other types, and values too
// long for a first read, all in one key.
TEST_F(ClientStoreTest, EveryStringValueLoadsAndOnlyStringsAreSavedAgain) {
  const std::u16string host513(513, u'x');
  const std::u16string longName(3000, u'n');
  WriteValues({
      {u"Terminated", reg::REG_SZ, Terminated(u"example.org:5900")},
      {u"Expand", reg::REG_EXPAND_SZ, Terminated(u"%HOST%")},
      {u"Inner zero", reg::REG_SZ, Terminated(std::u16string(u"a\0b", 3))},
      {u"Long host", reg::REG_SZ, Utf16Le(host513)},
      {u"Count", reg::REG_DWORD, {4, 3, 2, 1}},
      {u"Odd size", reg::REG_SZ, {0x41, 0x00, 0x42}},
      {longName, reg::REG_SZ, Utf16Le(u"10.0.0.9")},
      {u"Zero first", reg::REG_SZ, Terminated(u"")},
      {u"Last", reg::REG_SZ, Utf16Le(u"last.example")},
  });
  const std::vector<Client> expected = {
      {u"Terminated", u"example.org:5900"},
      {u"Inner zero", u"a"},
      {u"Long host", host513},
      {u"Odd size", u"A"},
      {longName, u"10.0.0.9"},
      {u"Zero first", u""},
      {u"Last", u"last.example"},
  };
  ClientList list;
  ASSERT_EQ(LoadClientList(list.list()), TRUE);
  EXPECT_EQ(list.Entries(), expected);

  SaveClientList(list.list());
  EXPECT_EQ(StoredValues(),
            (std::vector<StoredValue>{Sz(u"Terminated", u"example.org:5900"), Sz(u"Inner zero", u"a"),
                                      Sz(u"Long host", host513), Sz(u"Odd size", u"A"), Sz(longName, u"10.0.0.9"),
                                      Sz(u"Zero first", u""), Sz(u"Last", u"last.example")}));
}

TEST_F(ClientStoreTest, ASaveThatFailsPartWayLeavesTheOldList) {
  // More than the registry takes for a value's name, or for its data.
  const std::u16string unstorableName(reg::MAX_VALUE_NAME_CHARS + 1, u'n');
  const std::u16string unstorableHost(reg::MAX_VALUE_DATA_BYTES / 2 + 1, u'h');
  const struct {
    const char* what;
    Client unstorable;
  } cases[] = {{"name too long", {unstorableName, u"h"}}, {"host too long", {u"Big", unstorableHost}}};
  Save({{u"Old", u"old.example"}, {u"Kept", u"10.0.0.3"}});
  const std::vector<StoredValue> before = StoredValues();
  ASSERT_EQ(before.size(), 2u);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Save({{u"New", u"new.example"}, c.unstorable, {u"After", u"a"}}), FALSE);
    EXPECT_EQ(StoredValues(), before);
    reg::closeRegistry();
    EXPECT_EQ(StoredValues(), before);
  }
}

TEST_F(ClientStoreTest, TheStoredListOutlivesTheRegistrysClosing) {
  const std::vector<Client> clients = {{u"Home", u"192.168.0.2"}, {u"Lab", u"lab.example:6000"}};
  Save(clients);
  reg::closeRegistry();
  ClientList reopened;
  ASSERT_EQ(LoadClientList(reopened.list()), TRUE);
  EXPECT_EQ(reopened.Entries(), clients);
  // The same database opened by its path is the same store.
  ASSERT_TRUE(reg::openRegistry(m_root + "/home/registry.sqlite3"));
  ClientList byPath;
  ASSERT_EQ(LoadClientList(byPath.list()), TRUE);
  EXPECT_EQ(byPath.Entries(), clients);
}

TEST_F(ClientStoreTest, RunningOutOfMemoryKeepsTheEntriesReadSoFar) {
  const std::vector<Client> stored = {{u"One", u"1"}, {u"Two", u"2"}, {u"Three", u"3"}};
  Save(stored);
  for (std::size_t failing = 1; failing <= stored.size() + 1; ++failing) {
    SCOPED_TRACE(testing::Message() << "entry " << failing << " cannot be had");
    ClientList list(std::vector<Client>{{u"Stale", u"s"}});
    std::size_t made = 0;
    BOOL loaded = FALSE;
    {
      device::memory::ScopedAllocationFailure failure(
          device::memory::ScopedAllocationFailure::Pool::Heap,
          [&](std::size_t bytes) { return bytes == sizeof(CClientEntry) && ++made == failing; });
      loaded = LoadClientList(list.list());
    }
    EXPECT_EQ(loaded, TRUE);
    const std::size_t kept = std::min(failing - 1, stored.size());
    EXPECT_EQ(list.Entries(), std::vector<Client>(stored.begin(), stored.begin() + static_cast<std::ptrdiff_t>(kept)));
  }
}

TEST_F(ClientStoreTest, ClearingDestroysEveryEntryAndSkipsMissingOnes) {
  int destroyed = 0;
  CPtrList list;
  list.AddTail(new (std::nothrow) CountedEntry({u"One", u"1"}, destroyed));
  list.AddTail(nullptr);
  list.AddTail(new (std::nothrow) CountedEntry({u"Two", u"2"}, destroyed));
  ClearClientList(list);
  EXPECT_EQ(destroyed, 2);
  EXPECT_TRUE(list.IsEmpty());
}

TEST_F(ClientStoreTest, MissingEntriesAreNotSaved) {
  ClientList list(std::vector<Client>{{u"First", u"1"}});
  list.list().AddTail(nullptr);
  list.Add({u"Second", u"2"});
  SaveClientList(list.list());
  EXPECT_EQ(StoredValues(), (std::vector<StoredValue>{Sz(u"First", u"1"), Sz(u"Second", u"2")}));
}

}  // namespace
}  // namespace clients_test
