#include "platform/registry/registry.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/device_config.h"
#include "platform/registry/registry_database.h"
#include "platform/registry/registry_keys.h"
#include "platform/registry/registry_transaction.h"
#include "platform/registry/registry_values.h"

namespace {

using namespace device::registry;

constexpr const char16_t* kClients = u"Software\\Vantorel\\Lumivue\\Clients";
// The buffers the client list reads with: 1024 characters of name, 1024 bytes of data.
constexpr DWORD kNameCapacity = 1024;
constexpr DWORD kDataCapacity = 1024;

using Bytes = std::vector<std::uint8_t>;

Bytes utf16(std::u16string_view text, bool terminated = false) {
  Bytes bytes;
  for (const char16_t c : text) {
    bytes.push_back(static_cast<std::uint8_t>(c & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(c >> 8));
  }
  if (terminated) bytes.insert(bytes.end(), {0, 0});
  return bytes;
}

Bytes dword(DWORD value) {
  return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
          static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
}

std::u16string repeated(char16_t c, std::size_t count) { return std::u16string(count, c); }

struct Value {
  std::u16string name;
  DWORD type = REG_NONE;
  Bytes data;
  bool operator==(const Value&) const = default;
};

void PrintTo(const Value& value, std::ostream* out) {
  *out << "{" << value.name.size() << " chars, type " << value.type << ", " << value.data.size() << " bytes}";
}

LONG put(HKEY key, const std::u16string& name, DWORD type, const Bytes& data) {
  return setValue(key, name.c_str(), type, data.data(), static_cast<DWORD>(data.size()));
}

LONG putHost(HKEY key, const std::u16string& name, std::u16string_view host) {
  return put(key, name, REG_SZ, utf16(host));
}

// Every value of `key`, in enumeration order, with buffers large enough for anything.
std::vector<Value> allValues(HKEY key) {
  std::vector<Value> values;
  for (DWORD index = 0;; ++index) {
    std::u16string name(MAX_VALUE_NAME_CHARS + 1, u'\0');
    Bytes data(MAX_VALUE_DATA_BYTES);
    DWORD nameChars = static_cast<DWORD>(name.size());
    DWORD dataBytes = static_cast<DWORD>(data.size());
    DWORD type = 0;
    const LONG result = enumValue(key, index, name.data(), &nameChars, &type, data.data(), &dataBytes);
    if (result == ERROR_NO_MORE_ITEMS) return values;
    EXPECT_EQ(result, ERROR_SUCCESS) << "index " << index;
    if (result != ERROR_SUCCESS) return values;
    name.resize(nameChars);
    data.resize(dataBytes);
    values.push_back({name, type, data});
  }
}

// The client list's read: the same buffers every call, until a call fails.
struct ListRead {
  std::vector<Value> values;
  LONG end = ERROR_SUCCESS;  // the result that ended the reading
  DWORD neededNameChars = 0;
  DWORD neededDataBytes = 0;
};

ListRead readAsClientList(HKEY key) {
  ListRead read;
  for (DWORD index = 0;; ++index) {
    std::u16string name(kNameCapacity, u'#');
    Bytes data(kDataCapacity, 0xEE);
    DWORD nameChars = kNameCapacity;
    DWORD dataBytes = kDataCapacity;
    DWORD type = 0;
    read.end = enumValue(key, index, name.data(), &nameChars, &type, data.data(), &dataBytes);
    read.neededNameChars = nameChars;
    read.neededDataBytes = dataBytes;
    if (read.end != ERROR_SUCCESS) return read;
    EXPECT_EQ(name[nameChars], u'\0') << "name not terminated";
    read.values.push_back({name.substr(0, nameChars), type, Bytes(data.begin(), data.begin() + dataBytes)});
  }
}

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = ::testing::TempDir() + "registry-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_root = pattern;
    m_saved = device::config();
    useHome(m_root + "/home");
  }

  void TearDown() override {
    closeRegistry();
    device::setConfig(m_saved);
    std::filesystem::remove_all(m_root);
  }

  // Points the device at `home`; the registry opens there on its next call.
  void useHome(const std::string& home) {
    closeRegistry();
    device::DeviceConfig config = m_saved;
    config.homeDirectory = home;
    device::setConfig(config);
  }

  HKEY createClients() {
    HKEY key = nullptr;
    EXPECT_EQ(createKey(HKEY_CURRENT_USER, kClients, &key, nullptr), ERROR_SUCCESS);
    return key;
  }

  HKEY openClients() {
    HKEY key = nullptr;
    EXPECT_EQ(openKey(HKEY_CURRENT_USER, kClients, &key), ERROR_SUCCESS);
    return key;
  }

  // The client list's save: delete the key, create it, one REG_SZ value per entry.
  void saveList(const std::vector<std::pair<std::u16string, std::u16string>>& entries) {
    deleteKey(HKEY_CURRENT_USER, kClients);
    HKEY key = createClients();
    for (const auto& [name, host] : entries) EXPECT_EQ(putHost(key, name, host), ERROR_SUCCESS);
    EXPECT_EQ(closeKey(key), ERROR_SUCCESS);
  }

  std::vector<Value> storedList() {
    HKEY key = openClients();
    auto values = allValues(key);
    closeKey(key);
    return values;
  }

  // Runs `body` in a child process (the registry closed first: a database
  // connection must not cross a fork) and returns its exit code, or -signal.
  template <typename Body>
  int inChildProcess(Body body) {
    closeRegistry();
    const pid_t child = fork();
    if (child == 0) _exit(body());
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return -1000;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  }

  std::string m_root;
  device::DeviceConfig m_saved;
};

// --- the client list's values ---

TEST_F(RegistryTest, EmptyHostIsAZeroByteStringThatReadsBack) {
  HKEY key = createClients();
  ASSERT_EQ(setValue(key, u"Office", REG_SZ, nullptr, 0), ERROR_SUCCESS);
  DWORD type = REG_NONE;
  DWORD bytes = 99;
  EXPECT_EQ(queryValue(key, u"Office", &type, nullptr, &bytes), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_SZ);
  EXPECT_EQ(bytes, 0u);
  const ListRead read = readAsClientList(key);
  EXPECT_EQ(read.end, ERROR_NO_MORE_ITEMS);
  EXPECT_EQ(read.values, (std::vector<Value>{{u"Office", REG_SZ, {}}}));
}

TEST_F(RegistryTest, EmptyNameIsTheKeysUnnamedValue) {
  HKEY key = createClients();
  ASSERT_EQ(putHost(key, u"", u"10.0.0.1"), ERROR_SUCCESS);
  const Bytes expected = utf16(u"10.0.0.1");
  // A null name is the same value as the empty one.
  Bytes data(64);
  DWORD bytes = static_cast<DWORD>(data.size());
  ASSERT_EQ(queryValue(key, nullptr, nullptr, data.data(), &bytes), ERROR_SUCCESS);
  EXPECT_EQ(Bytes(data.begin(), data.begin() + bytes), expected);
  ASSERT_EQ(put(key, std::u16string(), REG_SZ, utf16(u"10.0.0.2")), ERROR_SUCCESS);
  EXPECT_EQ(allValues(key), (std::vector<Value>{{u"", REG_SZ, utf16(u"10.0.0.2")}}));
}

TEST_F(RegistryTest, EqualNamesLeaveOneValueWithTheLaterHost) {
  saveList({{u"Desk", u"first"}, {u"Laptop", u"l"}, {u"DESK", u"second"}});
  // The name keeps the case it was first written with, and its place.
  EXPECT_EQ(storedList(), (std::vector<Value>{{u"Desk", REG_SZ, utf16(u"second")}, {u"Laptop", REG_SZ, utf16(u"l")}}));
}

TEST_F(RegistryTest, DataLongerThanTheBufferFailsWithTheSizeNeeded) {
  struct Case {
    std::size_t hostChars;
    bool terminated;
  };
  for (const Case& c : {Case{512, false}, Case{513, false}, Case{511, true}, Case{512, true}, Case{1, false}}) {
    SCOPED_TRACE(testing::Message() << c.hostChars << " chars, terminated " << c.terminated);
    saveList({});
    HKEY key = openClients();
    const Bytes data = utf16(repeated(u'h', c.hostChars), c.terminated);
    ASSERT_EQ(put(key, u"Before", REG_SZ, utf16(u"b")), ERROR_SUCCESS);
    ASSERT_EQ(put(key, u"Host", REG_SZ, data), ERROR_SUCCESS);
    const ListRead read = readAsClientList(key);
    if (data.size() <= kDataCapacity) {
      EXPECT_EQ(read.end, ERROR_NO_MORE_ITEMS);
      ASSERT_EQ(read.values.size(), 2u);
      EXPECT_EQ(read.values[1], (Value{u"Host", REG_SZ, data}));
    } else {
      EXPECT_EQ(read.end, ERROR_MORE_DATA);
      ASSERT_EQ(read.values.size(), 1u);  // the value before it was read
      EXPECT_EQ(read.neededDataBytes, data.size());
      EXPECT_EQ(read.neededNameChars, 4u);
    }
    closeKey(key);
  }
}

TEST_F(RegistryTest, NameMustLeaveRoomForItsTerminator) {
  for (const std::size_t chars :
       {std::size_t{kNameCapacity} - 1, std::size_t{kNameCapacity}, std::size_t{kNameCapacity} + 1}) {
    SCOPED_TRACE(chars);
    saveList({});
    HKEY key = openClients();
    const std::u16string name = repeated(u'n', chars);
    ASSERT_EQ(putHost(key, name, u"host"), ERROR_SUCCESS);
    const ListRead read = readAsClientList(key);
    if (chars < kNameCapacity) {
      EXPECT_EQ(read.end, ERROR_NO_MORE_ITEMS);
      EXPECT_EQ(read.values, (std::vector<Value>{{name, REG_SZ, utf16(u"host")}}));
    } else {
      EXPECT_EQ(read.end, ERROR_MORE_DATA);
      EXPECT_TRUE(read.values.empty());
      EXPECT_EQ(read.neededNameChars, chars);
      EXPECT_EQ(read.neededDataBytes, 8u);
    }
    closeKey(key);
  }
}

TEST_F(RegistryTest, FailedEnumerationLeavesTheBuffersAlone) {
  HKEY key = createClients();
  ASSERT_EQ(putHost(key, u"LongName", u"host"), ERROR_SUCCESS);
  struct Case {
    DWORD nameCapacity;
    DWORD dataCapacity;
  };
  for (const Case& c : {Case{8, 64}, Case{64, 7}}) {
    std::u16string name(64, u'#');
    Bytes data(64, 0xEE);
    DWORD nameChars = c.nameCapacity;
    DWORD dataBytes = c.dataCapacity;
    DWORD type = REG_NONE;
    EXPECT_EQ(enumValue(key, 0, name.data(), &nameChars, &type, data.data(), &dataBytes), ERROR_MORE_DATA);
    EXPECT_EQ(nameChars, 8u);
    EXPECT_EQ(dataBytes, 8u);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(name, std::u16string(64, u'#'));
    EXPECT_EQ(data, Bytes(64, 0xEE));
  }
}

TEST_F(RegistryTest, DataIsKeptExactlyWithOrWithoutTerminator) {
  HKEY key = createClients();
  const std::vector<Value> written = {
      {u"Plain", REG_SZ, utf16(u"example.org:5900")},
      {u"Terminated", REG_SZ, utf16(u"example.org:5900", true)},
      {u"Inner zero", REG_SZ, utf16(std::u16string(u"a\0b", 3))},
      {u"Odd size", REG_SZ, Bytes{0x41, 0x00, 0x42}},
  };
  for (const Value& v : written) ASSERT_EQ(put(key, v.name, v.type, v.data), ERROR_SUCCESS);
  EXPECT_EQ(allValues(key), written);
  for (const Value& v : written) {
    Bytes data(64);
    DWORD bytes = static_cast<DWORD>(data.size());
    ASSERT_EQ(queryValue(key, v.name.c_str(), nullptr, data.data(), &bytes), ERROR_SUCCESS);
    EXPECT_EQ(Bytes(data.begin(), data.begin() + bytes), v.data);
  }
}

TEST_F(RegistryTest, ValuesOfEveryTypeEnumerateWithTheirTypesInCreationOrder) {
  HKEY key = createClients();
  const std::vector<Value> written = {
      {u"Zeta", REG_SZ, utf16(u"z")},           {u"Path", REG_EXPAND_SZ, utf16(u"%HOME%\\x", true)},
      {u"Count", REG_DWORD, dword(0x01020304)}, {u"Blob", REG_BINARY, Bytes{0, 1, 2, 255}},
      {u"Alpha", REG_SZ, utf16(u"a")},          {u"Custom", 0x12345678, Bytes{9}},
  };
  for (const Value& v : written) ASSERT_EQ(put(key, v.name, v.type, v.data), ERROR_SUCCESS);
  EXPECT_EQ(allValues(key), written);
  // The client list's read sees them all too; it is the reader that skips non-strings.
  EXPECT_EQ(readAsClientList(key).values, written);
}

TEST_F(RegistryTest, ReplacingAValueKeepsItsPlaceAndFirstName) {
  HKEY key = createClients();
  ASSERT_EQ(putHost(key, u"First", u"1"), ERROR_SUCCESS);
  ASSERT_EQ(putHost(key, u"Second", u"2"), ERROR_SUCCESS);
  ASSERT_EQ(putHost(key, u"Third", u"3"), ERROR_SUCCESS);
  ASSERT_EQ(put(key, u"FIRST", REG_DWORD, dword(7)), ERROR_SUCCESS);
  EXPECT_EQ(allValues(key),
            (std::vector<Value>{
                {u"First", REG_DWORD, dword(7)}, {u"Second", REG_SZ, utf16(u"2")}, {u"Third", REG_SZ, utf16(u"3")}}));
}

// Enumeration goes on from the value it found last; whatever is asked for
// next, and whatever changed since, the value at the index is the one there now.
TEST_F(RegistryTest, EnumerationFindsTheValueNowAtTheIndexWhateverWasAskedBefore) {
  saveList({{u"A", u"a"}, {u"B", u"b"}, {u"C", u"c"}, {u"D", u"d"}, {u"E", u"e"}});
  const HKEY key = openClients();
  HKEY other = nullptr;
  ASSERT_EQ(createKey(HKEY_CURRENT_USER, u"Software\\Vantorel\\Other", &other, nullptr), ERROR_SUCCESS);
  ASSERT_EQ(putHost(other, u"P", u"p"), ERROR_SUCCESS);
  ASSERT_EQ(putHost(other, u"Q", u"q"), ERROR_SUCCESS);
  const std::string file = m_root + "/home/registry.sqlite3";
  std::unique_ptr<Transaction> transaction;
  const struct {
    const char* what;
    std::function<void()> change;  // made before the value is asked for
    HKEY key;
    DWORD index;
    std::u16string name;
  } steps[] = {
      {"the first", {}, key, 0, u"A"},
      {"the next", {}, key, 1, u"B"},
      {"the same again", {}, key, 1, u"B"},
      {"one further on", {}, key, 3, u"D"},
      {"another key's", {}, other, 1, u"Q"},
      {"the first key's again", {}, key, 4, u"E"},
      {"an earlier one", {}, key, 2, u"C"},
      {"past the last", {}, key, 5, u"(none)"},
      {"one added since", [&] { ASSERT_EQ(putHost(key, u"F", u"f"), ERROR_SUCCESS); }, key, 5, u"F"},
      {"one added inside a transaction",
       [&] {
         transaction = std::make_unique<Transaction>();
         ASSERT_EQ(putHost(key, u"G", u"g"), ERROR_SUCCESS);
       },
       key, 6, u"G"},
      {"its place once the transaction is rolled back", [&] { transaction.reset(); }, key, 6, u"(none)"},
      {"the second", {}, key, 1, u"B"},
      // A writer that removes single values: the values after it move up.
      {"one after another program removed the first",
       [&] {
         sqlite3* db = nullptr;
         ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
         const std::u16string first = u"A";
         sqlite3_stmt* remove = nullptr;
         sqlite3_prepare_v2(db, "DELETE FROM registry_values WHERE name = ?1", -1, &remove, nullptr);
         sqlite3_bind_blob(remove, 1, first.data(), static_cast<int>(first.size() * sizeof(char16_t)), SQLITE_STATIC);
         EXPECT_EQ(sqlite3_step(remove), SQLITE_DONE) << sqlite3_errmsg(db);
         sqlite3_finalize(remove);
         sqlite3_close(db);
       },
       key, 2, u"D"},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    if (step.change) step.change();
    std::u16string name(8, u'\0');
    DWORD nameChars = static_cast<DWORD>(name.size());
    const LONG result = enumValue(step.key, step.index, name.data(), &nameChars, nullptr, nullptr, nullptr);
    name.resize(nameChars);
    EXPECT_EQ(result == ERROR_NO_MORE_ITEMS ? u"(none)" : name, step.name);
    EXPECT_EQ(result, step.name == u"(none)" ? ERROR_NO_MORE_ITEMS : ERROR_SUCCESS);
  }
  closeKey(key);
  closeKey(other);
}

TEST_F(RegistryTest, QueryReportsSizesAndRefusesSmallBuffers) {
  HKEY key = createClients();
  const Bytes host = utf16(u"192.168.1.20:1024");
  ASSERT_EQ(put(key, u"Lab", REG_SZ, host), ERROR_SUCCESS);
  const DWORD size = static_cast<DWORD>(host.size());

  DWORD bytes = 0;
  EXPECT_EQ(queryValue(key, u"lab", nullptr, nullptr, &bytes), ERROR_SUCCESS);
  EXPECT_EQ(bytes, size);

  Bytes small(size - 1, 0xEE);
  bytes = size - 1;
  EXPECT_EQ(queryValue(key, u"Lab", nullptr, small.data(), &bytes), ERROR_MORE_DATA);
  EXPECT_EQ(bytes, size);
  EXPECT_EQ(small, Bytes(size - 1, 0xEE));

  Bytes exact(size);
  bytes = size;
  DWORD type = REG_NONE;
  EXPECT_EQ(queryValue(key, u"Lab", &type, exact.data(), &bytes), ERROR_SUCCESS);
  EXPECT_EQ(exact, host);
  EXPECT_EQ(type, REG_SZ);

  EXPECT_EQ(queryValue(key, u"Lab", nullptr, exact.data(), nullptr), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(queryValue(key, u"Missing", &type, nullptr, nullptr), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, BadValueArgumentsAreRefused) {
  HKEY key = createClients();
  const Bytes tooLarge(MAX_VALUE_DATA_BYTES + 1);
  const std::uint8_t one = 1;
  DWORD chars = 16;
  char16_t name[16];
  Bytes data(4);
  EXPECT_EQ(setValue(key, u"x", REG_BINARY, nullptr, 4), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(put(key, u"x", REG_BINARY, tooLarge), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(put(key, repeated(u'n', MAX_VALUE_NAME_CHARS + 1), REG_SZ, {}), ERROR_INVALID_PARAMETER);
  ASSERT_EQ(setValue(key, u"x", REG_BINARY, &one, 1), ERROR_SUCCESS);
  EXPECT_EQ(enumValue(key, 0, nullptr, &chars, nullptr, nullptr, nullptr), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(enumValue(key, 0, name, nullptr, nullptr, nullptr, nullptr), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(enumValue(key, 0, name, &chars, nullptr, data.data(), nullptr), ERROR_INVALID_PARAMETER);
  // The largest allowed still goes in.
  EXPECT_EQ(put(key, repeated(u'n', MAX_VALUE_NAME_CHARS), REG_BINARY, Bytes(MAX_VALUE_DATA_BYTES, 7)), ERROR_SUCCESS);
  EXPECT_EQ(allValues(key).size(), 2u);
}

TEST_F(RegistryTest, EnumerationWithoutTypeOrDataReportsTheName) {
  HKEY key = createClients();
  ASSERT_EQ(putHost(key, u"Only", u"h"), ERROR_SUCCESS);
  char16_t name[8] = {};
  DWORD chars = 8;
  EXPECT_EQ(enumValue(key, 0, name, &chars, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(name, chars), u"Only");
  DWORD bytes = 0;
  chars = 8;
  EXPECT_EQ(enumValue(key, 0, name, &chars, nullptr, nullptr, &bytes), ERROR_SUCCESS);
  EXPECT_EQ(bytes, 2u);
  chars = 8;
  EXPECT_EQ(enumValue(key, 1, name, &chars, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
}

// --- keys ---

TEST_F(RegistryTest, CreateReportsANewKeyThenAnExistingOne) {
  struct Step {
    const char16_t* path;
    DWORD disposition;
  };
  const Step steps[] = {
      {u"Software\\Vantorel", REG_CREATED_NEW_KEY},     {u"Software\\Vantorel", REG_OPENED_EXISTING_KEY},
      {u"SOFTWARE\\vantorel", REG_OPENED_EXISTING_KEY}, {u"software\\Vantorel\\Lumivue\\Clients", REG_CREATED_NEW_KEY},
      {u"Software", REG_OPENED_EXISTING_KEY},           {u"", REG_OPENED_EXISTING_KEY},
  };
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(i);
    HKEY key = nullptr;
    DWORD disposition = 0;
    EXPECT_EQ(createKey(HKEY_CURRENT_USER, steps[i].path, &key, &disposition), ERROR_SUCCESS);
    EXPECT_NE(key, nullptr);
    EXPECT_EQ(disposition, steps[i].disposition);
    EXPECT_EQ(closeKey(key), ERROR_SUCCESS);
  }
}

TEST_F(RegistryTest, CreateMakesEveryKeyAlongThePathAndOpenFindsThem) {
  HKEY missing = reinterpret_cast<HKEY>(std::uintptr_t{1});
  EXPECT_EQ(openKey(HKEY_CURRENT_USER, u"Software", &missing), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(missing, nullptr);

  HKEY clients = createClients();
  for (const char16_t* path : {u"Software", u"Software\\Vantorel", u"Software\\Vantorel\\Lumivue", kClients}) {
    HKEY key = nullptr;
    EXPECT_EQ(openKey(HKEY_CURRENT_USER, path, &key), ERROR_SUCCESS);
    EXPECT_EQ(closeKey(key), ERROR_SUCCESS);
  }
  // Paths are relative to the handle given.
  HKEY vantorel = nullptr;
  ASSERT_EQ(openKey(HKEY_CURRENT_USER, u"Software\\Vantorel", &vantorel), ERROR_SUCCESS);
  HKEY viaParent = nullptr;
  ASSERT_EQ(openKey(vantorel, u"Lumivue\\Clients", &viaParent), ERROR_SUCCESS);
  ASSERT_EQ(putHost(clients, u"Seen", u"both"), ERROR_SUCCESS);
  EXPECT_EQ(allValues(viaParent), allValues(clients));
  EXPECT_EQ(openKey(vantorel, u"Clients", &viaParent), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(openKey(HKEY_CURRENT_USER, u"Software\\Other", &viaParent), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, DeleteRemovesTheKeyWithItsValuesAndSubKeys) {
  HKEY key = nullptr;
  ASSERT_EQ(createKey(HKEY_CURRENT_USER, u"Software\\Vantorel\\Lumivue\\Clients\\Sub\\Deeper", &key, nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(putHost(key, u"Deep", u"d"), ERROR_SUCCESS);
  closeKey(key);
  HKEY clients = openClients();
  ASSERT_EQ(putHost(clients, u"Entry", u"e"), ERROR_SUCCESS);
  HKEY sibling = nullptr;
  ASSERT_EQ(createKey(HKEY_CURRENT_USER, u"Software\\Vantorel\\Kept", &sibling, nullptr), ERROR_SUCCESS);
  ASSERT_EQ(putHost(sibling, u"Stay", u"s"), ERROR_SUCCESS);

  EXPECT_EQ(deleteKey(HKEY_CURRENT_USER, u"software\\vantorel\\lumivue\\CLIENTS"), ERROR_SUCCESS);
  for (const char16_t* path : {kClients, u"Software\\Vantorel\\Lumivue\\Clients\\Sub"}) {
    EXPECT_EQ(openKey(HKEY_CURRENT_USER, path, &key), ERROR_FILE_NOT_FOUND);
  }
  EXPECT_EQ(deleteKey(HKEY_CURRENT_USER, kClients), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(allValues(sibling), (std::vector<Value>{{u"Stay", REG_SZ, utf16(u"s")}}));

  // A new key of the same name starts empty; the old handle does not reach it.
  DWORD disposition = 0;
  HKEY fresh = nullptr;
  ASSERT_EQ(createKey(HKEY_CURRENT_USER, kClients, &fresh, &disposition), ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
  EXPECT_TRUE(allValues(fresh).empty());
  EXPECT_EQ(putHost(clients, u"Late", u"l"), ERROR_KEY_DELETED);
  EXPECT_EQ(queryValue(clients, u"Entry", nullptr, nullptr, nullptr), ERROR_KEY_DELETED);
  EXPECT_TRUE(allValues(fresh).empty());
  EXPECT_EQ(closeKey(clients), ERROR_SUCCESS);
}

TEST_F(RegistryTest, MalformedPathsAreRefused) {
  const std::u16string longest = repeated(u'k', MAX_KEY_NAME_CHARS);
  const std::u16string tooLong = longest + u"k";
  const std::vector<std::u16string> bad = {u"\\Software", u"Software\\", u"Software\\\\Vantorel", u"\\",
                                           u"A\\" + tooLong};
  for (const auto& path : bad) {
    HKEY key = nullptr;
    EXPECT_EQ(createKey(HKEY_CURRENT_USER, path.c_str(), &key, nullptr), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(key, nullptr);
    EXPECT_EQ(openKey(HKEY_CURRENT_USER, path.c_str(), &key), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(deleteKey(HKEY_CURRENT_USER, path.c_str()), ERROR_INVALID_PARAMETER);
  }
  EXPECT_EQ(deleteKey(HKEY_CURRENT_USER, u""), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(deleteKey(HKEY_CURRENT_USER, nullptr), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(createKey(HKEY_CURRENT_USER, u"A", nullptr, nullptr), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(openKey(HKEY_CURRENT_USER, u"A", nullptr), ERROR_INVALID_PARAMETER);
  // Nothing above created a key.
  HKEY key = nullptr;
  EXPECT_EQ(openKey(HKEY_CURRENT_USER, u"A", &key), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(createKey(HKEY_CURRENT_USER, (u"A\\" + longest).c_str(), &key, nullptr), ERROR_SUCCESS);
}

TEST_F(RegistryTest, NamesCompareWithoutCaseAndKeepTheirCase) {
  struct Case {
    std::u16string first;
    std::u16string second;
    bool same;
  };
  const std::vector<Case> cases = {
      {u"Desk", u"dESK", true},
      {u"\u00C4rger \u00C9t\u00E9", u"\u00E4RGER \u00E9T\u00C9", true},  // Latin-1 letters
      {u"\u00DEorn", u"\u00FEORN", true},
      {u"\u0178", u"\u00FF", true},
      {u"\u00D7", u"\u00F7", false},  // multiplication and division signs are not letters
      {u"@[", u"`{", false},
      {u"\u00DF", u"SS", false},
      {u"Host1", u"Host2", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first.begin(), c.first.end()));
    const std::u16string path = u"Software\\" + c.first;
    HKEY key = nullptr;
    ASSERT_EQ(createKey(HKEY_CURRENT_USER, path.c_str(), &key, nullptr), ERROR_SUCCESS);
    ASSERT_EQ(putHost(key, c.first, u"one"), ERROR_SUCCESS);
    ASSERT_EQ(putHost(key, c.second, u"two"), ERROR_SUCCESS);
    std::vector<Value> expected = {{c.first, REG_SZ, utf16(c.same ? u"two" : u"one")}};
    if (!c.same) expected.push_back({c.second, REG_SZ, utf16(u"two")});
    EXPECT_EQ(allValues(key), expected);

    HKEY other = nullptr;
    EXPECT_EQ(openKey(HKEY_CURRENT_USER, (u"SOFTWARE\\" + c.second).c_str(), &other),
              c.same ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND);
    if (c.same) {
      EXPECT_EQ(allValues(other), expected);
    }
    closeKey(other);
    ASSERT_EQ(deleteKey(HKEY_CURRENT_USER, path.c_str()), ERROR_SUCCESS);
    closeKey(key);
  }
}

TEST_F(RegistryTest, BadAndClosedHandlesAreRefused) {
  HKEY closed = createClients();
  ASSERT_EQ(closeKey(closed), ERROR_SUCCESS);
  HKEY reopened = openClients();  // handles are never reused
  ASSERT_NE(reopened, closed);
  const HKEY bad[] = {nullptr, closed, reinterpret_cast<HKEY>(std::uintptr_t{0xDEADBEEF}),
                      reinterpret_cast<HKEY>(&closed)};
  for (const HKEY handle : bad) {
    HKEY result = reinterpret_cast<HKEY>(std::uintptr_t{1});
    DWORD chars = 4;
    char16_t name[4];
    const std::uint8_t byte = 1;
    EXPECT_EQ(openKey(handle, u"", &result), ERROR_INVALID_HANDLE);
    EXPECT_EQ(result, nullptr);
    EXPECT_EQ(createKey(handle, u"Sub", &result, nullptr), ERROR_INVALID_HANDLE);
    EXPECT_EQ(deleteKey(handle, u"Sub"), ERROR_INVALID_HANDLE);
    EXPECT_EQ(setValue(handle, u"v", REG_BINARY, &byte, 1), ERROR_INVALID_HANDLE);
    EXPECT_EQ(queryValue(handle, u"v", nullptr, nullptr, nullptr), ERROR_INVALID_HANDLE);
    EXPECT_EQ(enumValue(handle, 0, name, &chars, nullptr, nullptr, nullptr), ERROR_INVALID_HANDLE);
    EXPECT_EQ(closeKey(handle), ERROR_INVALID_HANDLE);
  }
  EXPECT_TRUE(allValues(reopened).empty());
  // The predefined root cannot be closed away.
  EXPECT_EQ(closeKey(HKEY_CURRENT_USER), ERROR_SUCCESS);
  HKEY again = nullptr;
  EXPECT_EQ(openKey(HKEY_CURRENT_USER, kClients, &again), ERROR_SUCCESS);
  // Closing the registry ends every handle.
  closeRegistry();
  EXPECT_EQ(queryValue(again, u"v", nullptr, nullptr, nullptr), ERROR_INVALID_HANDLE);
  EXPECT_EQ(closeKey(reopened), ERROR_INVALID_HANDLE);
}

TEST_F(RegistryTest, HostileNamesAreStoredAsPlainText) {
  const std::vector<std::u16string> names = {
      u"x'); DROP TABLE values; --",
      u"x'); DROP TABLE registry_values; --",
      u"\"; DELETE FROM registry_keys; --",
      u"Robert'); DROP TABLE registry_keys;--",
      std::u16string(u"nul\0inside", 10),
      std::u16string(1, char16_t{0xD800}),  // an unpaired surrogate
      u"%s%n%x",
  };
  HKEY key = createClients();
  ASSERT_EQ(putHost(key, u"Before", u"b"), ERROR_SUCCESS);
  std::vector<Value> expected = {{u"Before", REG_SZ, utf16(u"b")}};
  for (const auto& name : names) {
    const Bytes data = utf16(name);
    ASSERT_EQ(setValue(key, name.c_str(), REG_SZ, data.data(), static_cast<DWORD>(data.size())), ERROR_SUCCESS);
    const std::u16string stored = name.c_str();  // the name ends at its first zero character
    expected.push_back({stored, REG_SZ, data});
    HKEY sub = nullptr;
    const std::u16string path = u"Keys\\" + stored;
    ASSERT_EQ(createKey(HKEY_CURRENT_USER, path.c_str(), &sub, nullptr), ERROR_SUCCESS);
    closeKey(sub);
    ASSERT_EQ(openKey(HKEY_CURRENT_USER, path.c_str(), &sub), ERROR_SUCCESS);
    closeKey(sub);
  }
  closeKey(key);
  closeRegistry();
  EXPECT_EQ(storedList(), expected);
}

// --- storage ---

TEST_F(RegistryTest, ValuesSurviveClosingAndReopening) {
  saveList({{u"Home", u"192.168.0.2"}, {u"Work", u"work.example:1025"}});
  ASSERT_TRUE(std::filesystem::exists(m_root + "/home/registry.sqlite3"));
  const std::vector<Value> expected = {{u"Home", REG_SZ, utf16(u"192.168.0.2")},
                                       {u"Work", REG_SZ, utf16(u"work.example:1025")}};
  closeRegistry();
  EXPECT_EQ(storedList(), expected);
  // An explicitly opened database is another registry.
  ASSERT_TRUE(openRegistry(m_root + "/elsewhere/other.sqlite3"));
  HKEY key = nullptr;
  EXPECT_EQ(openKey(HKEY_CURRENT_USER, kClients, &key), ERROR_FILE_NOT_FOUND);
  saveList({{u"Other", u"o"}});
  ASSERT_TRUE(openRegistry(m_root + "/home/registry.sqlite3"));
  EXPECT_EQ(storedList(), expected);
  closeRegistry();
  EXPECT_EQ(storedList(), expected);
  ASSERT_TRUE(openRegistry(m_root + "/elsewhere/other.sqlite3"));
  EXPECT_EQ(storedList(), (std::vector<Value>{{u"Other", REG_SZ, utf16(u"o")}}));
}

TEST_F(RegistryTest, AnUnusableDatabaseFailsEveryCallWithoutCrashing) {
  const std::string blocker = m_root + "/file";
  { std::ofstream(blocker) << "not a folder"; }
  EXPECT_FALSE(openRegistry(blocker + "/registry.sqlite3"));
  HKEY key = nullptr;
  EXPECT_EQ(createKey(HKEY_CURRENT_USER, kClients, &key, nullptr), ERROR_REGISTRY_IO_FAILED);
  EXPECT_EQ(key, nullptr);
  {
    Transaction transaction;
    EXPECT_EQ(setValue(HKEY_CURRENT_USER, u"v", REG_NONE, nullptr, 0), ERROR_REGISTRY_IO_FAILED);
    EXPECT_EQ(transaction.commit(), ERROR_REGISTRY_IO_FAILED);
  }
  useHome("");
  EXPECT_EQ(openKey(HKEY_CURRENT_USER, u"", &key), ERROR_REGISTRY_IO_FAILED);
  useHome(m_root + "/file/home");
  EXPECT_EQ(openKey(HKEY_CURRENT_USER, u"", &key), ERROR_REGISTRY_IO_FAILED);
  // A usable home works again at once.
  useHome(m_root + "/good");
  EXPECT_EQ(openKey(HKEY_CURRENT_USER, u"", &key), ERROR_SUCCESS);
}

TEST_F(RegistryTest, AnotherProcessSeesWhatWasWritten) {
  const int code = inChildProcess([this] {
    HKEY key = nullptr;
    if (createKey(HKEY_CURRENT_USER, kClients, &key, nullptr) != ERROR_SUCCESS) return 1;
    if (putHost(key, u"Child", u"10.1.2.3") != ERROR_SUCCESS) return 2;
    return closeKey(key) == ERROR_SUCCESS ? 0 : 3;
  });
  ASSERT_EQ(code, 0);
  EXPECT_EQ(storedList(), (std::vector<Value>{{u"Child", REG_SZ, utf16(u"10.1.2.3")}}));
  // And the other way round.
  saveList({{u"Parent", u"p"}});
  const int seen = inChildProcess([this] {
    HKEY key = nullptr;
    if (openKey(HKEY_CURRENT_USER, kClients, &key) != ERROR_SUCCESS) return 1;
    return allValues(key) == std::vector<Value>{{u"Parent", REG_SZ, utf16(u"p")}} ? 0 : 2;
  });
  EXPECT_EQ(seen, 0);
}

TEST_F(RegistryTest, AKilledProcessLosesNothingItWrote) {
  const int code = inChildProcess([this] {
    HKEY key = nullptr;
    if (createKey(HKEY_CURRENT_USER, kClients, &key, nullptr) != ERROR_SUCCESS) return 1;
    if (putHost(key, u"Written", u"w") != ERROR_SUCCESS) return 2;
    kill(getpid(), SIGKILL);
    return 3;
  });
  ASSERT_EQ(code, -SIGKILL);
  EXPECT_EQ(storedList(), (std::vector<Value>{{u"Written", REG_SZ, utf16(u"w")}}));
}

TEST_F(RegistryTest, AProcessKilledInsideATransactionLeavesTheOldList) {
  saveList({{u"Old", u"o"}, {u"Older", u"oo"}});
  const auto expected = storedList();
  const int code = inChildProcess([this] {
    Transaction transaction;
    deleteKey(HKEY_CURRENT_USER, kClients);
    HKEY key = nullptr;
    if (createKey(HKEY_CURRENT_USER, kClients, &key, nullptr) != ERROR_SUCCESS) return 1;
    if (putHost(key, u"New", u"n") != ERROR_SUCCESS) return 2;
    kill(getpid(), SIGKILL);
    return 3;
  });
  ASSERT_EQ(code, -SIGKILL);
  EXPECT_EQ(storedList(), expected);
  // The database is still writable after the other process died holding its lock.
  saveList({{u"After", u"a"}});
  EXPECT_EQ(storedList(), (std::vector<Value>{{u"After", REG_SZ, utf16(u"a")}}));
}

TEST_F(RegistryTest, TwoProcessesWritingAtOnceLoseNothing) {
  constexpr int kEach = 100;
  HKEY key = createClients();
  closeKey(key);
  const auto writeAll = [](std::u16string prefix) {
    HKEY own = nullptr;
    if (openKey(HKEY_CURRENT_USER, kClients, &own) != ERROR_SUCCESS) return 1;
    for (int i = 0; i < kEach; ++i) {
      const std::string digits = std::to_string(i);
      if (putHost(own, prefix + std::u16string(digits.begin(), digits.end()), prefix) != ERROR_SUCCESS) return 2;
    }
    return closeKey(own) == ERROR_SUCCESS ? 0 : 3;
  };
  closeRegistry();
  const pid_t child = fork();
  if (child == 0) _exit(writeAll(u"child"));
  ASSERT_GT(child, 0);
  const int parentCode = writeAll(u"parent");
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(parentCode, 0);
  const auto values = storedList();
  EXPECT_EQ(values.size(), 2u * kEach);
  for (const auto& prefix : {u"child", u"parent"}) {
    EXPECT_EQ(std::count_if(values.begin(), values.end(),
                            [&](const Value& v) { return v.name.starts_with(prefix) && v.data == utf16(prefix); }),
              kEach);
  }
}

TEST_F(RegistryTest, ThreadsWritingAtOnceLoseNothing) {
  constexpr int kThreads = 4;
  constexpr int kEach = 50;
  HKEY key = createClients();
  std::vector<std::thread> threads;
  std::atomic<int> failures{0};
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) {
        const std::string name = std::to_string(t) + "-" + std::to_string(i);
        if (putHost(key, std::u16string(name.begin(), name.end()), u"h") != ERROR_SUCCESS) ++failures;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(allValues(key).size(), std::size_t{kThreads * kEach});
}

// --- transactions ---

TEST_F(RegistryTest, AnUncommittedTransactionLeavesTheOldValues) {
  saveList({{u"Old", u"o"}, {u"Older", u"oo"}});
  const auto before = storedList();
  HKEY inside = nullptr;
  {
    Transaction transaction;
    EXPECT_EQ(deleteKey(HKEY_CURRENT_USER, kClients), ERROR_SUCCESS);
    DWORD disposition = 0;
    ASSERT_EQ(createKey(HKEY_CURRENT_USER, kClients, &inside, &disposition), ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    ASSERT_EQ(putHost(inside, u"New", u"n"), ERROR_SUCCESS);
    // The thread sees its own changes before they are committed.
    EXPECT_EQ(storedList(), (std::vector<Value>{{u"New", REG_SZ, utf16(u"n")}}));
  }
  EXPECT_EQ(storedList(), before);
  // The key made inside the transaction never existed, and its handle does
  // not reach a key made after it.
  HKEY later = nullptr;
  ASSERT_EQ(createKey(HKEY_CURRENT_USER, u"Software\\Later", &later, nullptr), ERROR_SUCCESS);
  EXPECT_EQ(putHost(inside, u"Late", u"l"), ERROR_KEY_DELETED);
  EXPECT_TRUE(allValues(later).empty());
  EXPECT_EQ(closeKey(inside), ERROR_SUCCESS);
  closeRegistry();
  EXPECT_EQ(storedList(), before);
}

TEST_F(RegistryTest, ACommittedTransactionReplacesTheKeyWhole) {
  saveList({{u"Old", u"o"}, {u"Shared", u"old"}});
  {
    Transaction transaction;
    deleteKey(HKEY_CURRENT_USER, kClients);
    HKEY key = createClients();
    ASSERT_EQ(putHost(key, u"shared", u"new"), ERROR_SUCCESS);
    ASSERT_EQ(putHost(key, u"Added", u"a"), ERROR_SUCCESS);
    closeKey(key);
    EXPECT_EQ(transaction.commit(), ERROR_SUCCESS);
    EXPECT_EQ(transaction.commit(), ERROR_INVALID_PARAMETER);
  }
  const std::vector<Value> expected = {{u"shared", REG_SZ, utf16(u"new")}, {u"Added", REG_SZ, utf16(u"a")}};
  EXPECT_EQ(storedList(), expected);
  closeRegistry();
  EXPECT_EQ(storedList(), expected);
}

TEST_F(RegistryTest, AnInnerTransactionUndoesOnlyItsOwnChanges) {
  HKEY key = createClients();
  {
    Transaction outer;
    ASSERT_EQ(putHost(key, u"Outer", u"o"), ERROR_SUCCESS);
    {
      Transaction inner;
      ASSERT_EQ(putHost(key, u"Inner", u"i"), ERROR_SUCCESS);
      ASSERT_EQ(putHost(key, u"Outer", u"changed"), ERROR_SUCCESS);
    }
    {
      Transaction kept;
      ASSERT_EQ(putHost(key, u"Kept", u"k"), ERROR_SUCCESS);
      EXPECT_EQ(kept.commit(), ERROR_SUCCESS);
    }
    EXPECT_EQ(outer.commit(), ERROR_SUCCESS);
  }
  EXPECT_EQ(allValues(key), (std::vector<Value>{{u"Outer", REG_SZ, utf16(u"o")}, {u"Kept", REG_SZ, utf16(u"k")}}));
  // A committed inner transaction still goes when its outer one is rolled back.
  {
    Transaction outer;
    {
      Transaction inner;
      ASSERT_EQ(putHost(key, u"Gone", u"g"), ERROR_SUCCESS);
      EXPECT_EQ(inner.commit(), ERROR_SUCCESS);
    }
  }
  EXPECT_EQ(allValues(key).size(), 2u);
}

TEST_F(RegistryTest, ClosingTheRegistryEndsAnOpenTransaction) {
  saveList({{u"Old", u"o"}});
  const auto before = storedList();
  {
    Transaction transaction;
    ASSERT_EQ(deleteKey(HKEY_CURRENT_USER, kClients), ERROR_SUCCESS);
    closeRegistry();
    EXPECT_EQ(transaction.commit(), ERROR_REGISTRY_IO_FAILED);
  }
  EXPECT_EQ(storedList(), before);
}

TEST_F(RegistryTest, OtherThreadsWaitForATransactionToEnd) {
  HKEY key = createClients();
  std::atomic<bool> calling{false};
  LONG theirs = -1;
  std::thread other;
  {
    Transaction transaction;
    ASSERT_EQ(putHost(key, u"Mine", u"rolled back"), ERROR_SUCCESS);
    other = std::thread([&] {
      calling = true;
      theirs = putHost(key, u"Theirs", u"kept");
    });
    while (!calling) std::this_thread::yield();
  }
  other.join();
  EXPECT_EQ(theirs, ERROR_SUCCESS);
  // Had the other thread's write joined the transaction, it would have been rolled back with it.
  EXPECT_EQ(allValues(key), (std::vector<Value>{{u"Theirs", REG_SZ, utf16(u"kept")}}));
}

}  // namespace
