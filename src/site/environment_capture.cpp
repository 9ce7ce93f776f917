// Not yet written: the environment is taken as empty.
#include "site/environment_capture.h"

namespace skorvel {

void CaptureEnvironment(RunContext& context) {
  context.bbsDirectory.clear();
  context.programDir.clear();
}

}  // namespace skorvel
