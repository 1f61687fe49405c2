// The Explorer-folder lookup's decisions over recorded answers: which process counts as Explorer,
// when the fallback script runs, which outputs are accepted, and the error of each failure.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "explorer/explorer_path.h"
#include "explorer/powershell_scripts.h"
#include "explorer/trim_unicode.h"
#include "support/fake_shell.h"

namespace querrin::testing {
namespace {

namespace fs = std::filesystem;

// err always holds text, so a lookup that mixed standard error into its answer would fail the
// tests that compare the result with folder_.
ProcessOutput finished(int exit_code, std::string out) {
  ProcessOutput output;
  output.exit_code = exit_code;
  output.out = std::move(out);
  output.err = "ignored";
  return output;
}

// The output is an existing folder, so only the exit code of -1 and timed_out mark this run as
// unusable; a lookup that judged the text alone would accept it.
ProcessOutput expired() {
  ProcessOutput output;
  output.exit_code = -1;
  output.out = fs::temp_directory_path().string();  // whatever came before the kill is not used
  output.timed_out = true;
  return output;
}

class ExplorerLookup : public ::testing::Test {
 protected:
  void SetUp() override {
    // The id 4242 comes back in the primary script test, where the expected command line holds
    // primary_script(4242).
    shell_.foreground = ForegroundProcess{4242, "C:\\Windows\\explorer.exe"};
    folder_ = fs::temp_directory_path().string();
  }

  FakeShell shell_;
  std::string folder_;  // an existing folder
};

// An image counts as Explorer whatever the case of its letters and whichever slash it uses, and
// text after the name does not rule it out, as the .mui row shows. The row ending in byte FF is
// refused although it names explorer.exe, because that byte cannot occur in UTF-8.
TEST_F(ExplorerLookup, OnlyExplorerImagesStartPowerShell) {
  const struct {
    std::string image;
    bool explorer;
  } cases[] = {
      {"C:\\Windows\\explorer.exe", true},
      {"C:\\WINDOWS\\EXPLORER.EXE", true},
      {"/opt/wine/drive_c/windows/explorer.exe", true},
      {"C:\\Windows\\System32\\Explorer.exe.mui", true},  // contains "\system32\explorer.exe"
      {"C:\\Windows\\notepad.exe", false},
      {"/usr/bin/nautilus", false},
      {"C:\\Windows\\explorer.exe\xFF", false},  // not valid text
  };
  for (const auto& c : cases) {
    // A fresh shell for each row keeps process_runs down to the runs of that row.
    FakeShell shell;
    shell.foreground = ForegroundProcess{1, c.image};
    auto result = get_explorer_path(shell);
    // Both kinds of row end in an error: an Explorer image goes on to a process run that the fake
    // cannot answer, any other image is refused before that. The number of runs tells them apart.
    ASSERT_FALSE(result.ok());
    if (c.explorer) {
      EXPECT_EQ(shell.process_runs.size(), 1u) << c.image;  // the fake has no PowerShell
    } else {
      EXPECT_EQ(result.error(), "Active window is not from explorer.exe process") << c.image;
      EXPECT_TRUE(shell.process_runs.empty()) << c.image;
    }
  }
}

TEST_F(ExplorerLookup, FailedForegroundQueryIsReported) {
  shell_.foreground = fail("no display");
  auto result = get_explorer_path(shell_);
  ASSERT_FALSE(result.ok());
  // The parentheses stay empty: the query's own text, "no display", is not passed on.
  EXPECT_EQ(result.error(), "Failed to get active window: ()");
}

TEST_F(ExplorerLookup, PrimaryScriptNamesExplorersProcessAndItsOutputIsTrimmed) {
  // C2 A0 is a no-break space in UTF-8. A trim that knew only ASCII blanks would stop at it and
  // leave a text that differs from folder_.
  shell_.process_results = {finished(0, "\r\n\xC2\xA0 " + folder_ + " \r\n")};
  auto result = get_explorer_path(shell_, std::chrono::milliseconds(1234));
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_EQ(result.value(), folder_);
  // A usable primary answer ends the lookup, so the fallback must not show up here as a second
  // run.
  ASSERT_EQ(shell_.process_runs.size(), 1u);
  // The whole script travels as the single argument after -Command, with the process id of the
  // foreground window already filled in.
  EXPECT_EQ(shell_.process_runs[0].argv,
            (std::vector<std::string>{"powershell", "-NoLogo", "-NoProfile", "-NonInteractive",
                                      "-WindowStyle", "Hidden", "-Command", primary_script(4242)}));
  // The caller's limit reaches the process runner unchanged.
  EXPECT_EQ(shell_.process_runs[0].timeout, std::chrono::milliseconds(1234));
}

TEST_F(ExplorerLookup, FallbackRunsWhenThePrimaryGivesNothingUsable) {
  const std::vector<ProcessOutput> unusable = {
      finished(1, folder_),            // non-zero exit, even with a folder
      finished(0, " \n"),              // nothing but blanks
      finished(0, "12345"),            // digits only
      finished(0, "/no/such/folder"),  // does not exist
      expired(),                       // the bounded wait ran out
  };
  for (const auto& primary : unusable) {
    FakeShell shell;
    shell.foreground = ForegroundProcess{7, "C:\\Windows\\explorer.exe"};
    // Each unusable primary answer is followed by a good one, so a success after exactly two runs
    // shows that the first answer was refused and the second taken.
    shell.process_results = {primary, finished(0, folder_ + "\n")};
    auto result = get_explorer_path(shell);
    ASSERT_TRUE(result.ok()) << primary.out << ": " << result.error();
    EXPECT_EQ(result.value(), folder_);
    ASSERT_EQ(shell.process_runs.size(), 2u);
    // The script is the last argument, so back() is enough to tell which of the two was run.
    EXPECT_EQ(shell.process_runs[1].argv.back(), fallback_script());
  }
}

TEST_F(ExplorerLookup, ErrorTextsOfTheFailures) {
  // The run counts separate two sorts of failure. A primary that cannot be started ends the lookup
  // after one run, while a primary that ran and gave nothing usable leads to a second one. Once
  // both have run without a usable answer, the same general text is given whether they exited with
  // 1, timed out or printed digits or nothing.
  const struct {
    std::vector<Result<ProcessOutput>> answers;
    std::string error;
    std::size_t runs;
  } cases[] = {
      {{fail("No such file or directory")},
       "Failed to execute PowerShell: No such file or directory",
       1},
      {{finished(1, ""), fail("gone")}, "Failed to execute fallback PowerShell: gone", 2},
      {{finished(1, ""), finished(1, "")}, "Could not retrieve Explorer path using any method", 2},
      {{expired(), expired()}, "Could not retrieve Explorer path using any method", 2},
      {{finished(0, "0"), finished(0, "")}, "Could not retrieve Explorer path using any method", 2},
  };
  for (const auto& c : cases) {
    FakeShell shell;
    shell.foreground = ForegroundProcess{7, "C:\\Windows\\explorer.exe"};
    shell.process_results.assign(c.answers.begin(), c.answers.end());
    auto result = get_explorer_path(shell);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), c.error);
    EXPECT_EQ(shell.process_runs.size(), c.runs) << c.error;
  }
}

TEST(PowerShellScripts, PrimaryNamesTheProcessAtBothComparisons) {
  const std::string script = primary_script(31337);
  // A placeholder left in the text would mean that the id was not put in everywhere.
  EXPECT_EQ(script.find("{pid}"), std::string::npos);
  std::size_t count = 0;
  // Each search starts one character past the last match, so the loop counts every occurrence and
  // ends when find returns npos.
  for (auto at = script.find("-eq 31337"); at != std::string::npos;
       at = script.find("-eq 31337", at + 1)) {
    ++count;
  }
  EXPECT_EQ(count, 2u);
  EXPECT_NE(script.find("exit 1"), std::string::npos);
  // The fallback takes no process id, so it cannot depend on the one passed to the primary.
  EXPECT_EQ(fallback_script().find("31337"), std::string::npos);
  EXPECT_NE(fallback_script().find("No valid path found in fallback method"), std::string::npos);
}

TEST(IsValidPath, RefusesDigitsAndMissingPaths) {
  // The process id in the name keeps test programs that run at the same time out of each other's
  // folder.
  const fs::path dir = fs::temp_directory_path() / ("querrin-valid-" + std::to_string(getpid()));
  fs::create_directories(dir);
  // The temporary stream closes at the end of this statement, so the file exists before the first
  // check.
  std::ofstream(dir / "2024") << "x";
  const fs::path cwd = fs::current_path();
  // With this as the working directory, "2024" and "./2024" name the same existing file. The first
  // is therefore refused for its digits alone and not because it is missing.
  fs::current_path(dir);
  const std::pair<std::string, bool> cases[] = {
      {"", false},
      {"2024", false},  // digits only, although the file exists here
      {"./2024", true},
      {dir.string(), true},
      {(dir / "2024").string(), true},
      {(dir / "missing").string(), false},
  };
  for (const auto& [text, valid] : cases) EXPECT_EQ(is_valid_path(text), valid) << text;
  // The working directory belongs to the whole process, so it is put back before the folder is
  // removed. The checks above are EXPECT, which does not return on a failure, so this line is
  // still reached.
  fs::current_path(cwd);
  fs::remove_all(dir);
}

// The third row has a no-break space, an ideographic space and a blank in front, and a blank, a
// line separator and a next-line character behind; the blank inside "a b" must stay. The last row
// is a two-byte letter that must come through whole.
TEST(TrimUnicodeWhitespace, TrimsEveryWhiteSpaceCharacterAtBothEnds) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {" \t\r\n\v\f", ""},
      {"\xC2\xA0\xE3\x80\x80 C:\\a b \xE2\x80\xA8\xC2\x85", "C:\\a b"},
      {"\xE2\x80\x8B"
       "x",
       "\xE2\x80\x8B"
       "x"},  // zero-width space is not white space
      {"\xC3\xA9", "\xC3\xA9"},
  };
  for (const auto& [text, trimmed] : cases) EXPECT_EQ(trim_unicode_whitespace(text), trimmed);
}

}  // namespace
}  // namespace querrin::testing
