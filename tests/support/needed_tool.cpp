// One rule for every test that runs a tool of the host: CI=true turns a skip into a failure.
#include "support/needed_tool.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

#include "support/program.h"

namespace skorvel::testing {

std::string NeededTool(const std::string& tool, const std::string& package) {
  const std::string path = tool.find('/') == std::string::npos ? FindOnPath(tool) : tool;
  if (!path.empty() && access(path.c_str(), X_OK) == 0) return path;
  const std::string missing =
      tool + " is not installed (package " + package + ", which tests/install-deps.sh installs): not tested";
  const char* ci = std::getenv("CI");
  if (ci != nullptr && std::string_view(ci) == "true") {
    ADD_FAILURE() << missing << "; CI=true, so this is a failure: the install step is missing";
  } else {
    // GTEST_SKIP returns from the function it stands in: a lambda, so that this one returns a value.
    [&] { GTEST_SKIP() << missing; }();
  }
  return "";
}

}  // namespace skorvel::testing
