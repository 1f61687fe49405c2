/*
 * Checks how the choice between software and hardware GL follows from the device files and a
 * switch text. Each case builds its own small device folder under the temporary directory, passes
 * it to gl_renders_in_software with the text, and removes it afterwards. The outcome therefore
 * does not depend on the graphics card of the machine that runs the tests.
 */
#include "shell/gtk/software_gl.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace querrin::gtk {
namespace {

namespace fs = std::filesystem;

struct Machine {
  std::string name;
  std::vector<std::string> devices;  // paths under the device folder
  // Null stands for a switch that is not set.
  const char* always_software;
  bool software;
};

class SoftwareGlTest : public ::testing::TestWithParam<Machine> {
 protected:
  void SetUp() override {
    // The process id and the case name keep test runs at the same time out of each other's
    // folders.
    dev_ = fs::temp_directory_path() /
           ("querrin-dev-" + std::to_string(::getpid()) + "-" + GetParam().name);
    fs::create_directories(dev_);
    for (const std::string& device : GetParam().devices) {
      // A device such as "dri/card0" needs its "dri" folder first; creating one that already
      // exists is no error.
      fs::create_directories((dev_ / device).parent_path());
      // Plain files take the place of device nodes, which an ordinary user may not create.
      std::ofstream(dev_ / device).put('\0');
    }
  }
  void TearDown() override { fs::remove_all(dev_); }
  fs::path dev_;
};

TEST_P(SoftwareGlTest, FollowsTheDevicesAndMesasSwitch) {
  EXPECT_EQ(gl_renders_in_software(dev_, GetParam().always_software), GetParam().software);
}

// A display card alone still means software; a render node or the NVIDIA files mean hardware. "1"
// and "Yes" override a render node, while "0" and an unknown word leave the choice to the devices.
INSTANTIATE_TEST_SUITE_P(
    Machines, SoftwareGlTest,
    ::testing::Values(Machine{"NoDevices", {}, nullptr, true},
                      Machine{"DisplayCardOnly", {"dri/card0"}, nullptr, true},
                      Machine{"RenderNode", {"dri/card0", "dri/renderD128"}, nullptr, false},
                      Machine{"NvidiaDriver", {"nvidiactl", "nvidia0"}, nullptr, false},
                      Machine{"SoftwareAsked", {"dri/renderD128"}, "1", true},
                      Machine{"SoftwareAskedInWords", {"dri/renderD128"}, "Yes", true},
                      Machine{"SoftwareDeclined", {"dri/renderD128"}, "0", false},
                      Machine{"UnknownWord", {"dri/renderD128"}, "maybe", false}),
    [](const ::testing::TestParamInfo<Machine>& info) { return info.param.name; });

}  // namespace
}  // namespace querrin::gtk
