#pragma once
// Runs a program with an empty standard input and both outputs captured, waiting a bounded time.
#include <chrono>
#include <string>
#include <vector>

#include "shell/process.h"
#include "shell/result.h"

namespace querrin::gtk {

Result<ProcessOutput> run_child_process(const std::vector<std::string>& argv,
                                        std::chrono::milliseconds timeout);

}  // namespace querrin::gtk
