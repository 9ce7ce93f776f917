// The run: banner and command line, the node's turn, environment, control file, BBS configuration,
// state load, one pass over the entries, state save.
#include "driver/run_driver.h"

#include "rotation/output_name_check.h"
#include "rotation/state_file.h"
#include "rotation/variant_census.h"
#include "rotation/variant_choice.h"
#include "rotation/variant_installation.h"
#include "run/node_arguments.h"
#include "site/bbs_config_reader.h"
#include "site/control_file_reader.h"
#include "site/environment_capture.h"
#include "site/node_turn.h"
#include "text/console.h"
#include "text/text.h"

namespace skorvel {

void WalkEntry(RunContext& context, ScreenEntry& entry, int number) {
  const std::string inputName = Trim(entry.inputName);
  const std::string outputName = Trim(entry.outputName);
  Show(" Input file  : ");
  Show(inputName);
  ShowLine("*.ANS");
  Show(" Output file : ");
  Show(outputName);
  ShowLine(".ANS");
  const int count = TakeCensus(context, inputName);
  const float chosen = ChooseVariant(context, entry, count);
  context.walked.push_back(InstallVariant(context, number, inputName, outputName, chosen));
}

void RunSkorvel(RunContext& context, std::string_view commandTail) {
  ReadCommandLine(context, commandTail);
  if (!context.noFileWork.empty()) {
    if (context.noFileWork == kRaUnset) EndRaUnset();  // the run's own end for it, later in a run
    ShowLine(context.noFileWork);
    throw EarlyEnd{context.noFileWork};
  }
  // Held to the end of the run, so that no other run of the node changes its files meanwhile.
  const std::unique_ptr<dos::NodeLock> nodeTurn = WaitForNodeTurn(context);
  CaptureEnvironment(context);
  ReadControlFile(context);
  RefuseOutputNamesOfVariants(context);
  ReadBbsConfiguration(context);
  // Without entries (a slip in the control file) the state file stays as it was, so that the
  // rotation goes on where it stood once the slip is mended.
  if (!context.entries.empty()) {
    LoadStateFile(context);
    int number = 0;
    for (ScreenEntry& entry : context.entries) WalkEntry(context, entry, ++number);
    SaveStateFile(context);
  }
  ShowLine();
}

}  // namespace skorvel
