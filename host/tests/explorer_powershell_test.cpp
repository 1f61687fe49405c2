// The Explorer-folder lookup with real child processes: a fake `powershell` script first on PATH
// plays the two scripts' parts, the foreground window comes from the recording shell.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "explorer/explorer_path.h"
#include "shell/gtk/child_process.h"
#include "support/fake_shell.h"

namespace querrin::testing {
namespace {

namespace fs = std::filesystem;

// The recording shell with the desktop's real process runner.
class ShellWithProcesses : public FakeShell {
 public:
  // The call is recorded before the child starts, so process_runs also counts a run that could not
  // be started, which the missing PowerShell test relies on. Answers come from the real child, not
  // from the fake's process_results.
  Result<ProcessOutput> run_process(const std::vector<std::string>& argv,
                                    std::chrono::milliseconds timeout) override {
    FakeShell::process_runs.push_back({argv, timeout});
    return gtk::run_child_process(argv, timeout);
  }
};

class ExplorerWithPowerShell : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "querrin-ps-XXXXXX").string();
    // mkdtemp writes the chosen name over the six X in place, so it needs a writable buffer; dir_
    // copies the result before pattern goes away.
    dir_ = mkdtemp(pattern.data());
    bin_ = dir_ / "bin";
    folder_ = dir_ / "Projects";
    fs::create_directories(bin_);
    fs::create_directories(folder_);
    old_path_ = getenv("PATH") ? getenv("PATH") : "";
    // bin_ comes first so that the fake is found before any installed powershell. The old entries
    // stay behind it because the fake script itself calls cat and wc.
    setenv("PATH", (bin_.string() + ":" + old_path_).c_str(), 1);
    shell_.foreground = ForegroundProcess{4242, "C:\\Windows\\explorer.exe"};
  }

  void TearDown() override {
    // PATH belongs to the whole process, so later tests would otherwise search a folder that is
    // about to be deleted.
    setenv("PATH", old_path_.c_str(), 1);
    fs::remove_all(dir_);
  }

  // A fake powershell: `body` runs with $kind ("primary" when the script names Explorer's process
  // id, else "fallback"); every run appends its kind and argument count to the runs file.
  void fake_powershell(const std::string& body) {
    const fs::path program = bin_ / "powershell";
    // The eval line fetches the last argument, which is the script text, and the case line looks
    // for the id 4242 from SetUp in it; changing that id there means changing it here. cat reads
    // standard input to its end, so the recorded byte count is 0 only if the child got an empty
    // input. The stream closes with the statement, before the file is made executable.
    std::ofstream(program) << "#!/bin/sh\n"
                           << "last=$(eval echo \\\"\\${$#}\\\")\n"
                           << "case \"$last\" in *'-eq 4242'*) kind=primary;; *) kind=fallback;; "
                              "esac\n"
                           << "echo \"$kind $# stdin=$(cat | wc -c)\" >> '" << runs_file().string()
                           << "'\n"
                           << body << "\n";
    // Without the execute bit the system would refuse to start the file as a program.
    fs::permissions(program, fs::perms::owner_all);
  }

  fs::path runs_file() const { return dir_ / "runs"; }

  // If no run has happened the file does not exist, the first getline fails and the list is empty;
  // NotExplorerStartsNothing depends on this.
  std::vector<std::string> runs() const {
    std::vector<std::string> lines;
    std::ifstream in(runs_file());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  // The default limit is far longer than the quick scripts need, so only the hanging test, which
  // passes 300 ms, is meant to run into it.
  Result<std::string> lookup(std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
    return get_explorer_path(shell_, timeout);
  }

  ShellWithProcesses shell_;
  fs::path dir_, bin_, folder_;
  std::string old_path_;
};

TEST_F(ExplorerWithPowerShell, NotExplorerStartsNothing) {
  // The fake would give a good answer, so a lookup that started it by mistake would succeed and be
  // noticed.
  fake_powershell("echo '" + folder_.string() + "'");
  shell_.foreground = ForegroundProcess{99, "/usr/bin/gedit"};
  auto result = lookup();
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), "Active window is not from explorer.exe process");
  EXPECT_TRUE(runs().empty());
}

TEST_F(ExplorerWithPowerShell, PrimaryScriptAnswers) {
  // The two blanks in front, the CR LF behind and the text on standard error must all be missing
  // from the result.
  fake_powershell("printf '  %s\\r\\n' '" + folder_.string() + "'; echo noise >&2; exit 0");
  auto result = lookup();
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_EQ(result.value(), folder_.string());
  // Six options and the script as one argument, and an empty standard input.
  EXPECT_EQ(runs(), std::vector<std::string>{"primary 7 stdin=0"});
}

TEST_F(ExplorerWithPowerShell, FallbackAnswersWhenThePrimaryFails) {
  // One file plays both parts: with kind=primary it prints nothing to standard output and exits
  // with 1, with kind=fallback it prints the folder.
  fake_powershell(
      "if [ $kind = primary ]; then echo 'No valid explorer path found' >&2; exit 1; fi\n"
      "echo '" +
      folder_.string() + "'");
  auto result = lookup();
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_EQ(result.value(), folder_.string());
  EXPECT_EQ(runs(), (std::vector<std::string>{"primary 7 stdin=0", "fallback 7 stdin=0"}));
}

TEST_F(ExplorerWithPowerShell, BothScriptsFailing) {
  fake_powershell("exit 1");
  auto result = lookup();
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), "Could not retrieve Explorer path using any method");
  EXPECT_EQ(runs().size(), 2u);
}

TEST_F(ExplorerWithPowerShell, DigitsOnlyOutputIsRefusedEvenWhenSuchAFileExists) {
  const fs::path cwd = fs::current_path();
  // The relative name 12345 must lead to an existing file, or the refusal could be explained by a
  // missing path instead of by the digits.
  fs::current_path(dir_);
  std::ofstream(dir_ / "12345") << "x";
  fake_powershell("echo 12345");
  auto result = lookup();
  // This comes before the ASSERT, which returns on failure and would leave the process inside a
  // folder that TearDown deletes.
  fs::current_path(cwd);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), "Could not retrieve Explorer path using any method");
  EXPECT_EQ(runs().size(), 2u);
}

TEST_F(ExplorerWithPowerShell, MissingPowerShellIsReportedWithoutTheFallback) {
  // Dropping the old entries keeps a PowerShell installed on the machine from being found;
  // TearDown puts them back.
  setenv("PATH", bin_.string().c_str(), 1);  // holds no powershell
  auto result = lookup();
  ASSERT_FALSE(result.ok());
  const std::string prefix = "Failed to execute PowerShell: ";
  EXPECT_EQ(result.error().substr(0, prefix.size()), prefix);
  EXPECT_GT(result.error().size(), prefix.size());  // the system's text follows
  // A primary that cannot be started is not followed by the fallback, since the same program would
  // be missing again.
  EXPECT_EQ(shell_.process_runs.size(), 1u);
}

TEST_F(ExplorerWithPowerShell, HangingPowerShellCountsAsAFailedRun) {
  // The sleeping grandchild keeps the output pipes open after its parent is killed.
  fake_powershell("if [ $kind = primary ]; then sleep 60; fi\necho '" + folder_.string() + "'");
  // The limit holds for each run by itself: the primary uses up its 300 ms, and the fallback still
  // has time to answer.
  auto result = lookup(std::chrono::milliseconds(300));
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_EQ(result.value(), folder_.string());

  // Now both scripts sleep past the limit, and the error is the same as for two runs that exit
  // with 1.
  fake_powershell("sleep 60");
  result = lookup(std::chrono::milliseconds(300));
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), "Could not retrieve Explorer path using any method");
}

}  // namespace
}  // namespace querrin::testing
