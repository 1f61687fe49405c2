// Finding config.json: option scan, the current and executable directories, the walk up to an
// "*.app" bundle, and the single diagnostic line of each fallback.
#include "config/config_lookup.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "support/fake_shell.h"

namespace querrin {
namespace {

namespace fs = std::filesystem;

// Checks which configuration file is chosen and what is printed when none can be used, with files
// laid out in folders that vanish afterwards. The lookup takes its command line, current directory
// and executable path as plain values, so load() can pose a situation without changing the
// process; the last test goes through load_config() and the real ones. A path given by option
// comes first, then config.json in the current directory, beside the executable and beside an
// enclosing app bundle. An absent file passes the search on, while one that is present but
// unusable ends it with the defaults. The server_name in this record, from-file, tells a loaded
// file from the built-in record.
const std::string kValid =
    R"({"server_name":"from-file","username":"u","password":"p","last_password_change":0,)"
    R"("port_https":1,"port_http":2,"hot_keys":[],"open_link_after_boot":false,"max_batch":3})";

// Owns one folder for the length of a test. Declare it before anything that uses its path, since
// the folder and its contents go when it leaves scope.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "querrin-config-XXXXXX").string();
    // mkdtemp replaces the X's inside pattern and returns that same buffer; path_ takes a copy, so
    // it outlives the local string.
    path_ = mkdtemp(pattern.data());
  }
  // remove_all deletes a symbolic link itself and not its target, so the link to /dev/zero made
  // below is no hazard here.
  ~TempDir() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }
  // Creates the parent folders as needed and replaces an earlier file of the same name. The stream
  // is a temporary that closes at the end of its statement, so the text is complete on disk before
  // the path is returned.
  fs::path write(const fs::path& relative, const std::string& text) const {
    fs::path file = path_ / relative;
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
    return file;
  }

 private:
  fs::path path_;
};

// What one lookup produced: the record in force and the diagnostic lines in order. An empty list
// of lines means a file was accepted.
struct Loaded {
  Config config;
  std::vector<std::string> lines;
};

// The inputs are, in order, the arguments with the program's name first, the current directory,
// and the executable's path, where nullopt stands for an unknown one.
Loaded load(const ConfigLookupInputs& inputs) {
  Loaded loaded;
  loaded.config =
      load_config_from(inputs, [&](const std::string& l) { loaded.lines.push_back(l); });
  return loaded;
}

struct ScanCase {
  std::vector<std::string> arguments;
  // nullopt means that no option gave a path and the search may go on; an empty string is a path
  // that was given, and reading it fails.
  std::optional<std::string> path;
};

// The scan goes from left to right and stops at the first option it recognises. A bare option
// takes the following argument whatever it looks like, so "--config", "--config-path", "x" gives
// "--config-path" as the path and never reaches x.
TEST(ConfigOptionScan, FirstMatchingArgumentDecides) {
  const ScanCase cases[] = {
      {{"app"}, std::nullopt},
      {{"app", "--config", "a.json"}, "a.json"},
      {{"app", "--config-path", "b.json"}, "b.json"},
      {{"app", "--config=c.json"}, "c.json"},
      {{"app", "--config-path=d.json"}, "d.json"},
      {{"app", "--config="}, ""},
      {{"app", "--config", "--config-path", "x"}, "--config-path"},
      {{"app", "--config=first", "--config", "second"}, "first"},
      {{"app", "x", "--config"}, std::nullopt},  // last: no path, scan ends
      {{"app", "--config", "", "--config=z"}, ""},
      {{"app", "--CONFIG", "a"}, std::nullopt},  // exact spelling only
      {{"app", "-config=a", "--configx", "b"}, std::nullopt},
      {{"--config=own-name"}, "own-name"},              // the program's name is scanned too
      {{"app", "--config=\xFF", "--config=ok"}, "ok"},  // not UTF-8: matches no option
      {{"app", "--config", "\xFF"}, "\xFF"},            // but is taken as the next argument
  };
  for (const auto& c : cases) {
    std::string shown;
    // Brackets keep empty arguments visible in a failure message.
    for (const auto& a : c.arguments) shown += "[" + a + "]";
    EXPECT_EQ(config_path_from_arguments(c.arguments), c.path) << shown;
  }
}

TEST(ConfigLookup, OptionPathIsUsedEvenWhenOthersExist) {
  TempDir dir;
  const fs::path given = dir.write("given.json", kValid);
  // Sits in the current directory, so a lookup that also opened it would leave a diagnostic line.
  dir.write("config.json", "not json");
  auto loaded = load({{"app", "--config", given.string()}, dir.path(), std::nullopt});
  EXPECT_TRUE(loaded.lines.empty());
  EXPECT_EQ(loaded.config.server_name, "from-file");
}

TEST(ConfigLookup, FailingOptionPathGivesMessageAAndDefaults) {
  TempDir dir;
  dir.write("config.json", kValid);  // a valid file elsewhere does not rescue it
  const std::string missing = (dir.path() / "missing.json").string();
  const struct {
    std::vector<std::string> arguments;
    std::string line;
  } cases[] = {
      {{"app", "--config", missing},
       "Failed to read config.json from " + missing +
           ": No such file or directory (os error 2), using default config"},
      {{"app", "--config="},
       "Failed to read config.json from : No such file or directory (os error 2), using default "
       "config"},
      {{"app", "--config-path=" + dir.path().string()},
       "Failed to read config.json from " + dir.path().string() +
           ": a folder, not a regular file, using default config"},
  };
  for (const auto& c : cases) {
    // Both the current directory and the folder of the executable are the one holding the valid
    // config.json, so any fallback to the search would load it and print nothing.
    auto loaded = load({c.arguments, dir.path(), dir.path() / "app"});
    EXPECT_EQ(loaded.lines, std::vector<std::string>{c.line});
    EXPECT_EQ(loaded.config, default_config());
  }
}

// An option without a value counts as no option at all, unlike "--config=", which names an empty
// path and ends in the defaults.
TEST(ConfigLookup, OptionAsLastArgumentFallsBackToTheSearch) {
  TempDir dir;
  dir.write("cwd/config.json", kValid);
  auto loaded = load({{"app", "--config"}, dir.path() / "cwd", std::nullopt});
  EXPECT_TRUE(loaded.lines.empty());
  EXPECT_EQ(loaded.config.server_name, "from-file");
}

TEST(ConfigLookup, InvalidFileInCurrentDirectoryStopsTheSearch) {
  TempDir dir;
  // The text is 15 bytes long and breaks off where a value should start, hence column 15 in the
  // message. The current directory's file is reported by its bare name, not its full path.
  dir.write("cwd/config.json", "{\"server_name\":");
  dir.write("bin/config.json", kValid);
  auto loaded = load({{"app"}, dir.path() / "cwd", dir.path() / "bin" / "app"});
  EXPECT_EQ(loaded.lines,
            std::vector<std::string>{"config.json not found or invalid at config.json: EOF while "
                                     "parsing a value at line 1 column 15, using default config"});
  EXPECT_EQ(loaded.config, default_config());
}

TEST(ConfigLookup, ExecutableDirectoryIsTriedAfterTheCurrentOne) {
  TempDir dir;
  // An array is an accepted form of the record, so the complaint is about its first value, the 1
  // at column 2, where server_name must be a string. The cwd folder is never created here, which
  // makes the first place count as absent.
  const fs::path beside = dir.write("bin/config.json", "[1]");
  auto loaded = load({{"app"}, dir.path() / "cwd", dir.path() / "bin" / "app"});
  EXPECT_EQ(loaded.lines, std::vector<std::string>{
                              "config.json not found or invalid at " + beside.string() +
                              ": invalid type: integer `1`, expected a string at line 1 column 2, "
                              "using default config"});
}

// A config.json that is no regular file is refused at once, named for what it is, and the
// defaults apply; none of them is waited on or read (a FIFO without a writer would block).
TEST(ConfigLookup, ConfigThatIsNoRegularFileIsRefusedWithoutReading) {
  TempDir dir;
  fs::create_directories(dir.path() / "folder" / "config.json");
  dir.write("bin/config.json", kValid);  // never reached: the working folder's entry is the one
  fs::create_directories(dir.path() / "fifo");
  ASSERT_EQ(mkfifo((dir.path() / "fifo" / "config.json").c_str(), 0600), 0);
  fs::create_directories(dir.path() / "device");
  // The link is followed before the kind is judged: the message names a character device, not a
  // link.
  fs::create_symlink("/dev/zero", dir.path() / "device" / "config.json");
  const struct {
    const char* folder;
    const char* kind;
  } cases[] = {{"folder", "a folder"}, {"fifo", "a FIFO"}, {"device", "a character device"}};
  for (const auto& c : cases) {
    auto loaded = load({{"app"}, dir.path() / c.folder, dir.path() / "bin" / "app"});
    EXPECT_EQ(loaded.lines, std::vector<std::string>{"config.json not found or invalid at "
                                                     "config.json: " +
                                                     std::string(c.kind) +
                                                     ", not a regular file, using default config"})
        << c.folder;
    EXPECT_EQ(loaded.config, default_config()) << c.folder;
  }
  // A path given by option meets the same refusal, but in the wording for options and with the
  // path as it was given.
  auto given = load({{"app", "--config", "/dev/zero"}, dir.path(), std::nullopt});
  EXPECT_EQ(given.lines, std::vector<std::string>{"Failed to read config.json from /dev/zero: a "
                                                  "character device, not a regular file, using "
                                                  "default config"});
}

TEST(ConfigLookup, FileAbove16MiBIsRefused) {
  TempDir dir;
  const fs::path big = dir.write("config.json", kValid);
  // Growing the file pads it with zero bytes to one byte past the limit. Zero bytes are valid
  // UTF-8, so without the size check the complaint would come from the reader, about what follows
  // the record.
  fs::resize_file(big, 16 * 1024 * 1024 + 1);
  auto loaded = load({{"app"}, dir.path(), std::nullopt});
  EXPECT_EQ(loaded.lines, std::vector<std::string>{"config.json not found or invalid at "
                                                   "config.json: the file is larger than 16 MiB, "
                                                   "using default config"});
}

TEST(ConfigLookup, NonUtf8FileIsRejected) {
  TempDir dir;
  // 0xC3 opens a two-byte character, but 0x28 cannot continue one. The brackets and quotes around
  // them are sound, so the encoding is the fault reported.
  dir.write("config.json", "[\"\xC3\x28\"]");
  auto loaded = load({{"app"}, dir.path(), std::nullopt});
  EXPECT_EQ(loaded.lines, std::vector<std::string>{"config.json not found or invalid at "
                                                   "config.json: stream did not contain valid "
                                                   "UTF-8, using default config"});
}

TEST(ConfigLookup, WalksUpToTheFirstAppBundle) {
  TempDir dir;
  const fs::path bundle_config = dir.write("config.json", kValid);
  // The walk climbs from the executable through MacOS and Contents to Querrin.APP, matching the
  // extension without regard to case, and looks in the folder that holds the bundle. The
  // executable itself is never created, only its folder.
  const fs::path exe = dir.path() / "Querrin.APP" / "Contents" / "MacOS" / "querrin";
  fs::create_directories(exe.parent_path());
  auto loaded = load({{"app"}, dir.path() / "Querrin.APP", exe});
  EXPECT_TRUE(loaded.lines.empty());
  EXPECT_EQ(loaded.config.server_name, "from-file");

  dir.write("config.json", "[");  // the found file is reported with its full path
  loaded = load({{"app"}, dir.path() / "Querrin.APP", exe});
  EXPECT_EQ(loaded.lines, std::vector<std::string>{
                              "config.json not found or invalid at " + bundle_config.string() +
                              ": EOF while parsing a list at line 1 column 1, using default "
                              "config"});
}

TEST(ConfigLookup, WalkStopsAtTheInnermostBundleAndIgnoresDotNames) {
  TempDir dir;
  // Lies where a wrong walk would end up. For the first case the right walk stops at Inner.app and
  // looks in Outer.app, which has no config.json; climbing on to Outer.app would find this file
  // and print nothing.
  dir.write("config.json", kValid);
  const struct {
    const char* why;
    fs::path exe;
  } cases[] = {
      {"inner bundle has no config beside it", dir.path() / "Outer.app" / "Inner.app" / "x" / "q"},
      {"a name whose only dot is first has no extension", dir.path() / ".app" / "x" / "q"},
      {"other extension", dir.path() / "Querrin.apps" / "q"},
  };
  for (const auto& c : cases) {
    auto loaded = load({{"app"}, dir.path() / "nowhere", c.exe});
    EXPECT_EQ(loaded.lines, std::vector<std::string>{"config.json not found, using default config"})
        << c.why;
    EXPECT_EQ(loaded.config, default_config()) << c.why;
  }
}

// With an empty current directory and no executable path there is nowhere left to look, so the
// message names no place.
TEST(ConfigLookup, UnknownExecutableGivesMessageC) {
  TempDir dir;
  auto loaded = load({{"app"}, dir.path(), std::nullopt});
  EXPECT_EQ(loaded.lines, std::vector<std::string>{"config.json not found, using default config"});
}

TEST(ConfigLookup, TheRunningProcessReportsThroughTheShell) {
  // This test binary has no config.json beside it, nor does an empty current directory.
  TempDir dir;
  // The current directory belongs to the whole process. It is restored before the checks and
  // before TempDir deletes the folder, so later tests do not start in one that is gone.
  const fs::path before = fs::current_path();
  fs::current_path(dir.path());
  testing::FakeShell shell;
  const Config config = load_config(shell);
  fs::current_path(before);
  EXPECT_EQ(config, default_config());
  EXPECT_EQ(shell.out_lines,
            std::vector<std::string>{"config.json not found, using default config"});
}

}  // namespace
}  // namespace querrin
