// Downloads never replace or remove a file in the download folder: the names a suggested name
// becomes, how a finished file gets a free one, what a pop-up address says, and how a download that
// saved nothing is told.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>
#include <vector>

#include "app/run.h"
#include "downloads/download_address.h"
#include "downloads/download_folder.h"
#include "downloads/download_name.h"
#include "support/fake_shell.h"

namespace querrin::testing {
namespace {

namespace fs = std::filesystem;

// Exercises a download from its suggested name to its final place. Names pass through
// usable_download_name(), which makes them fit for a folder, and then numbered_download_name(),
// which adds a number when one is needed. The folder tests work on real files: stage() writes into
// a staging folder inside the download folder, place_download() moves the file out under a free
// name, and remove_staging_folder() clears what remains. The last test runs the whole program on a
// fake shell to see how a failure is told.
std::string repeat(std::string_view text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// Only the part after the last slash counts, and leading dots are dropped. If a single word
// without a dot remains after them, it is taken as an extension and gets "download" in front, so
// .bashrc becomes download.bashrc while ..evil.sh becomes evil.sh. Control characters turn into
// one underscore each, including the two-byte U+0085, and an invalid byte into the replacement
// character.
TEST(DownloadNames, MakeEverySuggestedNameOneFileNameOfTheFolder) {
  const std::string chinese = repeat("数", 90) + ".txt";  // 274 bytes
  const struct {
    std::string suggested;
    std::string name;
  } cases[] = {
      {"report.txt", "report.txt"},
      {"Q3 #2 50% +&数据.bin", "Q3 #2 50% +&数据.bin"},
      {"/srv/share/report.txt", "report.txt"},
      {"../../etc/passwd", "passwd"},
      {".bashrc", "download.bashrc"},
      {"..evil.sh", "evil.sh"},
      {".tar.gz", "tar.gz"},
      {"a\x01"
       "b\x7f"
       "c\xc2\x85.txt",
       "a_b_c_.txt"},
      {"bad\xff.txt", "bad\xef\xbf\xbd.txt"},
      {"  spaced name.pdf  ", "spaced name.pdf"},
      {"notes v1.2 final", "notes v1.2 final"},
      {"archive.verylongextensionnotatype", "archive.verylongextensionnotatype"},
      {"", "download"},
      {".", "download"},
      {"..", "download"},
      {"...", "download"},
      {"/", "download"},
      {"///", "download"},
      {"/srv/..", "download"},
      {".txt", "download.txt"},
      {"..txt", "download.txt"},
      {" .pdf", "download.pdf"},
  };
  for (const auto& c : cases) {
    // Number 0 stands for the plain name, without a suffix.
    EXPECT_EQ(numbered_download_name(usable_download_name(c.suggested), 0), c.name) << c.suggested;
  }
}

// The extension and the number are paid for first and the stem gets the rest, in whole characters.
// With 255 bytes, .txt leaves 251, room for 83 characters of three bytes; " (1)" takes four more
// and leaves 247, room for 82.
TEST(DownloadNames, CutLongNamesToTheByteLimitOnACharacterBoundaryKeepingTheExtension) {
  const struct {
    std::string suggested;
    std::size_t limit;
    unsigned number;
    std::string name;
  } cases[] = {
      {repeat("数", 90) + ".txt", 255, 0, repeat("数", 83) + ".txt"},
      {repeat("数", 90) + ".txt", 255, 1, repeat("数", 82) + " (1).txt"},
      {repeat("a", 300) + ".txt", 255, 0, repeat("a", 251) + ".txt"},
      {repeat("a", 300) + ".txt", 255, 12, repeat("a", 246) + " (12).txt"},
      {repeat("a", 300), 255, 0, repeat("a", 255)},
      {repeat("😀", 80) + ".md", 255, 0, repeat("😀", 63) + ".md"},
      {repeat("é", 10), 9, 0, repeat("é", 4)},
  };
  for (const auto& c : cases) {
    // The limit goes to both calls because the first knows nothing of the number, so the second
    // may have to shorten the stem again.
    const std::string name =
        numbered_download_name(usable_download_name(c.suggested, c.limit), c.number, c.limit);
    EXPECT_EQ(name, c.name) << c.suggested.substr(0, 12) << " (" << c.number << ")";
    EXPECT_LE(name.size(), c.limit);
  }
}

// Only the last extension is kept behind the number, so archive.tar.gz becomes archive.tar (1).gz.
TEST(DownloadNames, NumberAnExistingNameBeforeItsExtension) {
  const struct {
    std::string suggested;
    unsigned number;
    std::string name;
  } cases[] = {
      {"report.txt", 1, "report (1).txt"}, {"report.txt", 2, "report (2).txt"},
      {"report", 3, "report (3)"},         {"..", 1, "download (1)"},
      {".txt", 1, "download (1).txt"},     {"archive.tar.gz", 1, "archive.tar (1).gz"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(numbered_download_name(usable_download_name(c.suggested), c.number), c.name)
        << c.suggested;
  }
}

// The parameter must be named Authorization in full, in any letter case and after
// percent-decoding, so %41uthorization counts and Authorizations does not. A question mark behind
// # belongs to the fragment and starts no query. The last path segment is cut out before it is
// decoded, so %2F can put slashes into the result; usable_download_name() reduces those.
TEST(DownloadAddresses, TellDownloadAddressesByTheTokenAndNameTheFileWithoutTheQuery) {
  const struct {
    const char* uri;
    bool token;
    const char* file;
  } cases[] = {
      {"http://127.0.0.1:1/api/download/%2Fsrv%2Freport.txt?Authorization=t&x-proxy=a", true,
       "/srv/report.txt"},
      {"http://h/api/download/a.html?t=1&authorization=t", true, "a.html"},
      {"http://h/api/download/a.svg?%41uthorization=t#f", true, "a.svg"},
      {"http://h/page.html?Authorizations=1", false, "page.html"},
      {"http://h/page.html#?Authorization=t", false, "page.html"},
      {"http://h/__bridge-probe", false, "__bridge-probe"},
      {"http://h", false, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(carries_access_token(c.uri), c.token) << c.uri;
    EXPECT_EQ(file_name_of_address(c.uri), c.file) << c.uri;
  }
}

// Gives each test an empty download folder of its own, which also holds the staging folders, and
// deletes it even when the test fails.
class DownloadFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/querrin-download-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Stands in for the engine writing a download: creates a staging folder, writes content to a
  // file in it and returns that file's path. No lock is held on the folder afterwards, so the
  // cleanup counts it as abandoned unless the test takes one.
  std::string stage(const std::string& content) {
    auto staging = make_staging_folder(folder_);
    // An EXPECT, because the ASSERT macros return without a value and cannot be used in a function
    // that returns a string.
    EXPECT_TRUE(staging) << staging.error();
    const std::string file = staging.value() + "/incoming";
    std::ofstream(file) << content;
    stagings_.push_back(staging.value());
    return file;
  }

  std::string read(const std::string& name) {
    std::ifstream in(folder_ + "/" + name);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Lists the top level only, hidden entries and staging folders included, so tests remove the
  // staging folders before comparing. A set is used because directory order is unspecified.
  std::set<std::string> names() {
    std::set<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      found.insert(entry.path().filename().string());
    }
    return found;
  }

  std::string folder_;
  std::vector<std::string> stagings_;
};

// A start removes the staging folders of downloads that ended with their program, and only those:
// a running download's (this program's or another's on the same download folder) keeps its lock.
TEST_F(DownloadFolder, AStartRemovesOnlyTheStagingFoldersNoRunningDownloadHolds) {
  const std::string left = fs::path(stage("partial")).parent_path().string();
  const std::string running = fs::path(stage("arriving")).parent_path().string();
  StagingLock held = hold_staging_folder(running);
  ASSERT_TRUE(held.held());
  // A plain file whose name resembles a staging folder's must stay: the name alone is not enough
  // to delete by.
  std::ofstream(folder_ + "/.querrin-download-note") << "THE USER'S FILE";
  fs::create_directories(folder_ + "/elsewhere");
  std::ofstream(folder_ + "/elsewhere/keep") << "KEEP";
  // A link to a folder must be neither removed nor followed; elsewhere/keep would be lost if the
  // cleanup went through it.
  fs::create_directory_symlink(folder_ + "/elsewhere", folder_ + "/.querrin-download-link");

  EXPECT_EQ(remove_abandoned_staging_folders(folder_), 1);
  EXPECT_FALSE(fs::exists(left));
  EXPECT_EQ(names(),
            (std::set<std::string>{fs::path(running).filename().string(), ".querrin-download-note",
                                   "elsewhere", ".querrin-download-link"}));
  EXPECT_EQ(read("elsewhere/keep"), "KEEP");
  EXPECT_TRUE(fs::exists(running + "/incoming"));

  // Assigning an empty lock releases the one held, after which the same cleanup call takes the
  // folder it spared before.
  held = StagingLock();  // the download ended with its program
  EXPECT_EQ(remove_abandoned_staging_folders(folder_), 1);
  EXPECT_FALSE(fs::exists(running));
}

// report.txt is taken from the start, so the first download becomes report (1).txt and the second,
// finding that taken too, report (2).txt.
TEST_F(DownloadFolder, KeepsTheUsersFileAndSavesEachDownloadUnderAFreeName) {
  std::ofstream(folder_ + "/report.txt") << "THE USER'S OWN REPORT";
  for (const char* content : {"first", "second"}) {
    const std::string staged = stage(content);
    auto placed = place_download(staged, folder_, "report.txt");
    ASSERT_TRUE(placed) << placed.error();
    // The file is moved and not copied, so nothing stays behind in the staging folder.
    EXPECT_FALSE(fs::exists(staged));
  }
  for (const auto& staging : stagings_) remove_staging_folder(staging);
  EXPECT_EQ(names(), (std::set<std::string>{"report.txt", "report (1).txt", "report (2).txt"}));
  EXPECT_EQ(read("report.txt"), "THE USER'S OWN REPORT");
  EXPECT_EQ(read("report (1).txt"), "first");
  EXPECT_EQ(read("report (2).txt"), "second");
}

// Eight threads ask for same.txt at once. Finding a free name and claiming it must be one step; if
// a thread only looked first and moved later, two could settle on the same name and one file would
// replace the other.
TEST_F(DownloadFolder, GivesDownloadsFinishingTogetherNamesOfTheirOwn) {
  constexpr int kDownloads = 8;
  std::vector<std::string> staged;
  for (int i = 0; i < kDownloads; ++i) staged.push_back(stage(std::to_string(i)));
  std::vector<std::string> placed(kDownloads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kDownloads; ++i) {
    // The index is captured by value because the loop goes on changing it. Each thread writes only
    // its own element of placed, and the elements are read after the joins, so no lock is needed.
    threads.emplace_back([&, i] {
      auto done = place_download(staged[i], folder_, "same.txt");
      placed[i] = done ? done.value() : done.error();
    });
  }
  for (auto& thread : threads) thread.join();
  for (const auto& staging : stagings_) remove_staging_folder(staging);
  EXPECT_EQ(names().size(), static_cast<std::size_t>(kDownloads));
  for (int i = 0; i < kDownloads; ++i) {
    std::ifstream in(placed[i]);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), std::to_string(i)) << placed[i];
  }
}

TEST_F(DownloadFolder, RemovesAStagingFolderWithWhatTheEngineLeftInIt) {
  const std::string staged = stage("half");
  // Makes incoming.part next to the staged file, a name the caller was never told, so the folder
  // has to be removed with whatever it contains.
  std::ofstream(staged + ".part") << "half";
  for (const auto& staging : stagings_) remove_staging_folder(staging);
  EXPECT_TRUE(names().empty());
}

TEST(DownloadReport, PrintsOneLineWithoutTheAddressAndTellsThePage) {
  FakeShell shell;
  // Runs while run() is in its loop. The page subscribes first, as the event is expected to reach
  // it through that subscription, and then the shell reports the failure.
  shell.during_loop = [](FakeShell& running) {
    ASSERT_TRUE(running.call_from_page("plugin:event|listen",
                                       {{"event", "download-failed"}, {"handler", 1}}));
    running.builder->download_failed({"report (1).txt", "the transfer broke off"});
  };
  run(shell, RunHooks{});
  ASSERT_EQ(shell.out_lines.size(), 1u);
  EXPECT_EQ(shell.out_lines[0], "Download failed: report (1).txt: the transfer broke off");
  ASSERT_EQ(shell.delivered.size(), 1u);
  EXPECT_EQ(shell.delivered[0].event, "download-failed");
  // The page gets the name alone; the reason appears only in the printed line.
  EXPECT_EQ(shell.delivered[0].payload, (Json{{"name", "report (1).txt"}}));
}

}  // namespace
}  // namespace querrin::testing
