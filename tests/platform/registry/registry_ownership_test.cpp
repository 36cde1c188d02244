// The registry's file is the device's own: another program's database (or a
// file that is no database) at its place is refused and left exactly as it
// was, while registries of earlier versions, which carry no mark, are taken
// over with everything stored in them.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/core/device_config.h"
#include "platform/registry/registry.h"
#include "platform/registry/registry_database.h"
#include "platform/registry/registry_keys.h"
#include "platform/registry/registry_transaction.h"
#include "platform/registry/registry_values.h"

namespace {

using namespace device::registry;
namespace fs = std::filesystem;

constexpr const char16_t* kClients = u"Software\\Vantorel\\Lumivue\\Clients";

std::string contentsOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every file of the folder with its size and a digest of its bytes. Shared
// memory is only an index that SQLite may rebuild; its presence counts, not
// its bytes.
std::map<std::string, std::string> folderContents(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& item : fs::directory_iterator(folder)) {
    const std::string name = item.path().filename().string();
    if (name.ends_with("-shm")) {
      files[name] = "shared memory";
      continue;
    }
    const std::string bytes = contentsOf(item.path());
    files[name] = std::to_string(bytes.size()) + " bytes, digest " + std::to_string(std::hash<std::string>{}(bytes));
  }
  return files;
}

// The application id in the database header: four bytes, big-endian, at 68.
std::uint32_t applicationIdOf(const fs::path& file) {
  const std::string header = contentsOf(file);
  if (header.size() < 72) return 0;
  std::uint32_t id = 0;
  for (int i = 68; i < 72; ++i) id = id << 8 | static_cast<unsigned char>(header[static_cast<std::size_t>(i)]);
  return id;
}

// SQL run by another program on the file, which it then closes.
void otherProgram(const fs::path& file, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// Another program that dies with its last changes still in its write-ahead log.
void otherProgramDiesWithItsLogPending(const fs::path& file) {
  const pid_t child = fork();
  if (child == 0) {
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) _exit(1);
    const char* sql =
        "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0;"
        "CREATE TABLE notes (text TEXT); INSERT INTO notes VALUES ('only in the log');";
    _exit(sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK ? 0 : 2);
  }
  int status = -1;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_TRUE(fs::exists(file.string() + "-wal"));
}

class RegistryOwnershipTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = ::testing::TempDir() + "registry-owner-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_root = pattern;
    m_saved = device::config();
    device::DeviceConfig config = m_saved;
    config.homeDirectory = (m_root / "home").string();
    device::setConfig(config);
    closeRegistry();
  }

  void TearDown() override {
    closeRegistry();
    device::setConfig(m_saved);
    fs::remove_all(m_root);
  }

  // A registry written by the device, with one client in it; closed again.
  static void writeRegistry(const fs::path& file, std::u16string_view host) {
    ASSERT_TRUE(openRegistry(file.string()));
    HKEY key = nullptr;
    ASSERT_EQ(createKey(HKEY_CURRENT_USER, kClients, &key, nullptr), ERROR_SUCCESS);
    ASSERT_EQ(setValue(key, u"Desk", REG_SZ, reinterpret_cast<const std::uint8_t*>(host.data()),
                       static_cast<DWORD>(host.size() * sizeof(char16_t))),
              ERROR_SUCCESS);
    closeKey(key);
    closeRegistry();
  }

  static std::u16string storedHost() {
    HKEY key = nullptr;
    if (openKey(HKEY_CURRENT_USER, kClients, &key) != ERROR_SUCCESS) return u"(no key)";
    std::u16string host(64, u'\0');
    DWORD bytes = static_cast<DWORD>(host.size() * sizeof(char16_t));
    const LONG result = queryValue(key, u"Desk", nullptr, reinterpret_cast<std::uint8_t*>(host.data()), &bytes);
    closeKey(key);
    if (result != ERROR_SUCCESS) return u"(no value)";
    host.resize(bytes / sizeof(char16_t));
    return host;
  }

  fs::path m_root;
  device::DeviceConfig m_saved;
};

TEST_F(RegistryOwnershipTest, AFileThatIsNotOurRegistryIsRefusedAndLeftAsItWas) {
  const struct {
    const char* what;
    void (*make)(const fs::path& file);
  } cases[] = {
      {"another program's database",
       [](const fs::path& file) {
         otherProgram(file, "CREATE TABLE notes (text TEXT); INSERT INTO notes VALUES ('keep me');");
       }},
      {"another program's database with a write-ahead log",
       [](const fs::path& file) {
         otherProgram(file,
                      "PRAGMA journal_mode = WAL; CREATE TABLE notes (text TEXT); INSERT INTO notes VALUES ('x');");
       }},
      {"another program's database whose log is still pending", otherProgramDiesWithItsLogPending},
      {"another program's empty database with its own application id",
       [](const fs::path& file) { otherProgram(file, "PRAGMA application_id = 1234;"); }},
      {"our tables under another program's application id",
       [](const fs::path& file) {
         writeRegistry(file, u"10.0.0.1");
         otherProgram(file, "PRAGMA application_id = 1234;");
       }},
      {"our tables with another program's table beside them",
       [](const fs::path& file) {
         writeRegistry(file, u"10.0.0.1");
         otherProgram(file, "PRAGMA application_id = 0; CREATE TABLE notes (text TEXT);");
       }},
      {"a file that is no database at all", [](const fs::path& file) { std::ofstream(file) << "not a database\n"; }},
  };
  int folderNumber = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path folder = m_root / ("case" + std::to_string(++folderNumber));
    fs::create_directories(folder);
    const fs::path file = folder / "registry.sqlite3";
    c.make(file);
    const auto before = folderContents(folder);

    EXPECT_FALSE(openRegistry(file.string()));
    HKEY key = nullptr;
    EXPECT_EQ(openKey(HKEY_CURRENT_USER, kClients, &key), ERROR_REGISTRY_IO_FAILED);
    EXPECT_EQ(createKey(HKEY_CURRENT_USER, kClients, &key, nullptr), ERROR_REGISTRY_IO_FAILED);
    EXPECT_EQ(key, nullptr);
    {
      Transaction transaction;
      EXPECT_EQ(setValue(HKEY_CURRENT_USER, u"v", REG_DWORD, nullptr, 0), ERROR_REGISTRY_IO_FAILED);
      EXPECT_EQ(transaction.commit(), ERROR_REGISTRY_IO_FAILED);
    }
    closeRegistry();

    EXPECT_EQ(folderContents(folder), before);
  }
}

TEST_F(RegistryOwnershipTest, NewRegistriesAndThoseOfEarlierVersionsAreMarkedAsOurs) {
  const fs::path fresh = m_root / "fresh.sqlite3";
  writeRegistry(fresh, u"10.0.0.1");
  const std::uint32_t ours = applicationIdOf(fresh);
  EXPECT_NE(ours, 0u);

  const struct {
    const char* what;
    void (*make)(const fs::path& file);
    std::u16string host;  // what the registry holds afterwards
  } cases[] = {
      {"no file yet", [](const fs::path&) {}, u"(no key)"},
      {"an empty file", [](const fs::path& file) { std::ofstream{file}; }, u"(no key)"},
      {"an empty database", [](const fs::path& file) { otherProgram(file, "CREATE TABLE t (x); DROP TABLE t;"); },
       u"(no key)"},
      {"a registry of an earlier version, without the mark",
       [](const fs::path& file) {
         writeRegistry(file, u"192.168.0.2:5900");
         otherProgram(file, "PRAGMA application_id = 0;");
         ASSERT_EQ(applicationIdOf(file), 0u);
       },
       u"192.168.0.2:5900"},
  };
  int fileNumber = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path file = m_root / ("registry" + std::to_string(++fileNumber) + ".sqlite3");
    c.make(file);
    ASSERT_TRUE(openRegistry(file.string()));
    EXPECT_EQ(storedHost(), c.host);
    closeRegistry();
    EXPECT_EQ(applicationIdOf(file), ours);
    // And it goes on working as ours.
    writeRegistry(file, u"10.9.8.7");
    ASSERT_TRUE(openRegistry(file.string()));
    EXPECT_EQ(storedHost(), u"10.9.8.7");
    closeRegistry();
  }
}

}  // namespace
