// The refusal line: its program's name first, so that the DOS console says who refused.
#include "serve/service_texts.h"

namespace skorvel::serve {

std::string RefusalLine(std::string_view why) {
  return "skorvel-serve: " + std::string(why) + std::string(kNothingRun);
}

}  // namespace skorvel::serve
