// DOSBox 0.74 as Debian ships it, with every device it would open switched off.
#include "support/dosbox_session.h"

#include <gtest/gtest.h>

#include <thread>

namespace skorvel::testing {

// The deadline is set before the emulator starts, so DOSBox's own start counts against it, and all
// WaitFor calls of one session share it rather than getting a fresh limit.
DosBoxSession::DosBoxSession(const std::string& program, const TempDrive& drive, const std::string& commands,
                             std::chrono::seconds limit)
    : deadline_(std::chrono::steady_clock::now() + limit) {
  // The file has to be on disk before the emulator starts. The commands go last, unchanged, so
  // they fall in the autoexec section after the mount and must bring their own line ends.
  own_.Write("dosbox.conf",
             "[cpu]\ncycles=max\n"
             "[mixer]\nnosound=true\n"
             "[speaker]\npcspeaker=false\ntandy=off\n"
             "[sblaster]\nsbtype=none\n"
             "[gus]\ngus=false\n"
             "[midi]\nmpu401=none\n"
             "[autoexec]\n"
             "mount c \"" + drive.Root() + "\"\n" + commands);
  emulator_.emplace(program,
                    ProgramRun{{"-conf", own_.Path("dosbox.conf")},
                               {{"HOME", own_.Root()}, {"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}},
                               own_.Root(),
                               ""},
                    own_.Path("dosbox.log"));
}

::testing::AssertionResult DosBoxSession::WaitFor(const TempDrive& drive, const std::string& mark) {
  // The mark is looked for first, so one already made succeeds even past the deadline or after
  // DOSBox has ended.
  while (!drive.Exists(mark)) {
    if (!emulator_->Running()) return ::testing::AssertionFailure() << "DOSBox ended: " << own_.Read("dosbox.log");
    if (std::chrono::steady_clock::now() > deadline_)
      return ::testing::AssertionFailure() << "no " << mark << " from DOSBox in time: " << own_.Read("dosbox.log");
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return ::testing::AssertionSuccess();
}

}  // namespace skorvel::testing
