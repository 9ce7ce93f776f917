// A host tool that a test needs: skipped without it on a developer's machine, failed in CI.
#pragma once

#include <string>

namespace skorvel::testing {

/// The path of `tool` (a name looked up on PATH, or a path), or empty when it cannot be run.
/// Then the test is marked skipped with a line naming the Debian `package` that
/// tests/install-deps.sh installs, or failed when the environment has CI=true, so that a
/// missing install step never passes unseen; the caller returns at once:
///   if (NeededTool("dosbox", "dosbox").empty()) return;
std::string NeededTool(const std::string& tool, const std::string& package);

}  // namespace skorvel::testing
