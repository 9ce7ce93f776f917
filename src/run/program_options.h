// The Linux options before a DOS command line (--help, -h, --version) and the texts they show.
#pragma once

#include <string>
#include <string_view>

namespace skorvel {

/// The programs that read these options, each with its own help text.
enum class Program { kSkorvel, kSkorvelCommand, kSkorvelServe, kSkorvelGallery, kSkorvelConvert };

/// What the options at the start of the command line ask for.
enum class OptionRequest { kRun, kHelp, kVersion, kUnknown };

struct ProgramOptions {
  OptionRequest request = OptionRequest::kRun;
  std::string unknown;   // the option not recognized, for kUnknown
  int firstOperand = 1;  // index in argv of the first argument of the DOS command line
};

/// Reads the option in the first argument: --help, -h, --version, or any other that starts with
/// "--" (unknown); "--" alone is none and is skipped. Every other argument is the DOS command
/// line, which keeps its meaning ("#2", "/V", "/C LINE"); an option after it is part of it.
ProgramOptions ReadProgramOptions(int argc, const char* const* argv);

/// "unrecognized option '--frobnicate'", for the error output and the run's log.
std::string UnknownOptionText(std::string_view option);

/// Answers a request other than kRun: the help text or the version line ("skorvel 1.7") on the
/// standard output, or, for an unknown option, its line and a pointer to --help on the error output.
void AnswerRequest(Program program, const ProgramOptions& options, std::string_view version);

}  // namespace skorvel
