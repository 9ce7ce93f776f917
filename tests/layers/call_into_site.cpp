// A file of the platform layer (it links src/dos only) that calls into src/site: the layers
// forbid it, and tests/CMakeLists.txt checks that neither its include nor its call builds.
// The same file linked with src/site builds, so the failure is the layer's and no other.
#include <string>
#include <string_view>

#ifdef DECLARED_HERE
namespace skorvel {
std::string CauseLine(std::string_view cause);  // as in site/cause_lines.h, which it cannot include
}  // namespace skorvel
#else
#include "site/cause_lines.h"
#endif

int main() { return skorvel::CauseLine("a cause").empty() ? 1 : 0; }
