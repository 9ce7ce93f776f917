// The program's entry: hands the command tail to the run, ends every run with status 0.
#include <new>

#include "dos/command_tail.h"
#include "dos/drives.h"
#include "dos/environment_value.h"
#include "dos/process_rights.h"
#include "dos/terminal.h"
#include "run/console.h"
#include "run/failure_report.h"
#include "driver/run_driver.h"
#include "site/environment_capture.h"

int main(int argc, char** argv) {
  if (!dos::InstallDrivesFromEnvironment()) return 0;
  if (!dos::TakeOnBbsRights(dos::EnvironmentValue(skorvel::kBbsVariable))) return 0;

  skorvel::RunContext context;
  try {
    skorvel::RunSkorvel(context, dos::CommandTail(argc, argv));
  } catch (const skorvel::EarlyEnd&) {
  } catch (const dos::Failure& failure) {
    skorvel::ReportFailure(failure);
  } catch (const std::bad_alloc&) {
    skorvel::ReportFailure(dos::Failure{std::string(dos::kOutOfMemory), "main"});
  }
  skorvel::FlushConsole();
  return 0;
}
