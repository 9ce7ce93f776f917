// setpriv to the user nobody, after a chown of the drive so that its owner is the one who runs.
#include "support/unprivileged.h"

#include <unistd.h>

#include <filesystem>

#include "support/program.h"

namespace skorvel::testing {
namespace {
constexpr uid_t kNobody = kUnprivilegedUser;
constexpr const char* kSetpriv = "/usr/bin/setpriv";
}  // namespace

std::optional<std::vector<std::string>> UnprivilegedWrapper(const TempDrive& drive) {
  if (geteuid() != 0) return std::vector<std::string>{};
  if (access(kSetpriv, X_OK) != 0) return std::nullopt;
  const std::vector<std::string> wrapper = {kSetpriv, "--reuid=65534", "--regid=65534", "--clear-groups"};
  // The build may lie where nobody may not go (below a home directory that is root's alone).
  std::vector<std::string> check(wrapper.begin() + 1, wrapper.end());
  check.insert(check.end(), {"/usr/bin/test", "-x", SkorvelBinary(), "-a", "-x", CommandBinary()});
  if (RunProgram(kSetpriv, {check, {}, "/", ""}).status != 0) return std::nullopt;
  if (!HandOverDrive(drive, kNobody, kNobody)) return std::nullopt;
  return wrapper;
}

bool HandOverDrive(const TempDrive& drive, uid_t user, gid_t group) {
  for (const auto& entry : std::filesystem::recursive_directory_iterator(drive.Root()))
    if (lchown(entry.path().c_str(), user, group) != 0) return false;
  return lchown(drive.Root().c_str(), user, group) == 0;
}

}  // namespace skorvel::testing
