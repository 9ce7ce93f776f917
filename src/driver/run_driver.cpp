// The run: banner and command line, environment, control file, BBS configuration,
// state load, one pass over the entries, state save.
#include "driver/run_driver.h"

#include "rotation/output_name_check.h"
#include "rotation/state_file.h"
#include "rotation/variant_census.h"
#include "rotation/variant_choice.h"
#include "rotation/variant_installation.h"
#include "run/command_line.h"
#include "run/console.h"
#include "run/text.h"
#include "site/bbs_config_reader.h"
#include "site/control_file_reader.h"
#include "site/environment_capture.h"

namespace skorvel {

void WalkEntry(RunContext& context, int position) {
  ScreenEntry& entry = context.entries[static_cast<std::size_t>(position)];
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
  context.walked.push_back(InstallVariant(context, position, inputName, outputName, chosen));
}

void RunSkorvel(RunContext& context, std::string_view commandTail) {
  context.version = "1.7";
  ReadCommandLine(context, commandTail);
  CaptureEnvironment(context);
  ReadControlFile(context);
  RefuseOutputNamesOfVariants(context);
  ReadBbsConfiguration(context);
  ShowLineEndNotice(context);
  LoadStateFile(context);
  for (int position = 1; position <= context.entryCount; ++position) WalkEntry(context, position);
  SaveStateFile(context);
  ShowLine();
}

}  // namespace skorvel
