// "#3" runs node 3 with skorvel3.CTL, skorvel3.NUM and x3.LAX; nothing runs the single node.
#include "run/node_arguments.h"

#include "text/console.h"
#include "text/text.h"

namespace skorvel {
namespace {

// Shows the banner and turns the command tail into the run's node mode and file names.
// ReadCommandLine draws first, then answers the version request or a refused tail by throwing
// EarlyEnd, so it returns to its caller only once SetNodeFiles has filled the context.
// SetNodeFiles draws nothing and can be called alone.
constexpr std::string_view kTitle = " SKORVEL - screen rotation for multi-node BBS systems";
constexpr std::string_view kContact = " Written by the SKORVEL developers - skorvel@example.org";
constexpr std::string_view kVersionLabel = "Version ";
constexpr std::string_view kVersion = SKORVEL_VERSION;  // the project's version in CMakeLists.txt
constexpr std::string_view kVersionInformation =
    "Installs one design of each display screen per run, per node.";
constexpr std::string_view kUsageLine1 = " Format :-  SKORVEL #1 for node 1";
constexpr std::string_view kUsageLine2 = "            SKORVEL #2 for node 2 etc.";

void ShowBanner() {
  ClearScreen();
  ShowLine();
  ShowLine(kTitle);
  ShowLine(kContact);
  ShowLine();
}

[[noreturn]] void ShowVersion() {
  LocateCursor(6, 3);
  Show(kVersionLabel);
  ShowLine(kVersion);
  LocateCursor(8, 3);
  ShowLine(kVersionInformation);
  LocateCursor(18, 1);
  throw EarlyEnd{};
}

[[noreturn]] void ShowUsageError() {
  ClearScreen();
  LocateCursor(2, 2);
  Show(kCommandLineError);
  ShowLine();
  ShowLine();
  ShowLine(kUsageLine1);
  ShowLine(kUsageLine2);
  LocateCursor(8, 1);
  throw EarlyEnd{std::string(kCommandLineError)};
}

}  // namespace

bool SetNodeFiles(RunContext& context, std::string_view commandTail) {
  // Tested before trimming: a tail of blanks alone is not the single node, but has no # and is
  // refused below.
  if (commandTail.empty()) {
    context.nodeMode = false;
    context.nodeSuffix.clear();
    context.controlFileName = "skorvel.CTL";
    context.stateFileName = "skorvel.NUM";
    context.scratchFileName = "X.LAX";
    return true;
  }
  const std::string text = Trim(commandTail);
  // Positions count from 1, and 0 means no #. In "NODE #12" the # is at 6, so the one character
  // taken at 7 gives the suffix "1".
  const int hash = PositionOf(text, "#");
  if (hash == 0) return false;
  context.nodeSuffix = MiddlePart(text, hash + 1, 1);
  // A # that ends the trimmed text names no node; nodeMode and the file names are still unchanged
  // here.
  if (context.nodeSuffix.empty()) return false;
  context.nodeMode = true;
  context.controlFileName = "skorvel" + context.nodeSuffix + ".CTL";
  context.stateFileName = "skorvel" + context.nodeSuffix + ".NUM";
  context.scratchFileName = "x" + context.nodeSuffix + ".LAX";
  return true;
}

void ReadCommandLine(RunContext& context, std::string_view commandTail) {
  ShowBanner();
  // Compared without trimming, so "/V " is no version request and ends in the usage error.
  if (UpperCase(commandTail) == "/V") ShowVersion();
  if (!SetNodeFiles(context, commandTail)) ShowUsageError();
}

}  // namespace skorvel
