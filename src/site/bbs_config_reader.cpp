// Not yet written.
#include "site/bbs_config_reader.h"

namespace skorvel {

void ReadBbsConfiguration(RunContext&) {}

}  // namespace skorvel
