// The heap-growth setting made for the engine: the program's environment has it, where web
// processes inherit it, and the programs it starts do not; a user's own choice stays as it is.
#include "shell/gtk/script_heap.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <ostream>
#include <sstream>
#include <string>

#include "shell/gtk/child_process.h"

namespace querrin::gtk {
namespace {

constexpr const char* kVariable = "JSC_aggressiveHeapThresholdInMB";

struct HeapCase {
  std::string name;
  // No value means that the variable is removed before the call, which is different from setting
  // it to an empty text.
  std::optional<std::string> users_value;
  std::string engine_gets;
  std::optional<std::string> child_gets;
};

// Starts "env" through run_child_process and picks the variable out of what it prints. No value
// comes back when the line is absent, and also when the program could not run, but then the test
// has already failed.
std::optional<std::string> child_value() {
  auto ran = run_child_process({"env"}, std::chrono::seconds(10));
  EXPECT_TRUE(ran) << (ran ? "" : ran.error());
  if (!ran) return std::nullopt;
  std::istringstream lines(ran.value().out);
  // The "=" belongs to the prefix so that a longer variable name with the same beginning does not
  // match.
  const std::string prefix = std::string(kVariable) + "=";
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(prefix, 0) == 0) return line.substr(prefix.size());
  }
  return std::nullopt;
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// HeapCase.
void PrintTo(const HeapCase& heap, std::ostream* out) { *out << heap.name; }

class ScriptHeapTest : public ::testing::TestWithParam<HeapCase> {};

TEST_P(ScriptHeapTest, EngineGetsTheSettingAndStartedProgramsOnlyTheUsers) {
  const HeapCase& heap = GetParam();
  if (heap.users_value) {
    // The 1 lets setenv overwrite a value left by an earlier case in the same process.
    setenv(kVariable, heap.users_value->c_str(), 1);
  } else {
    unsetenv(kVariable);
  }
  bound_script_heap_growth();
  // Stops the test here, because the next line would compare a null pointer with a string.
  ASSERT_NE(getenv(kVariable), nullptr);
  EXPECT_EQ(getenv(kVariable), heap.engine_gets);
  EXPECT_EQ(child_value(), heap.child_gets);
}

INSTANTIATE_TEST_SUITE_P(
    Environments, ScriptHeapTest,
    ::testing::Values(HeapCase{"NoneSetByTheUser", std::nullopt, "1000000", std::nullopt},
                      HeapCase{"SetByTheUser", "16384", "16384", "16384"}),
    [](const ::testing::TestParamInfo<HeapCase>& info) { return info.param.name; });

}  // namespace
}  // namespace querrin::gtk
