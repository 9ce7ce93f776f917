// Linux conventions for the programs. A DOS batch file never passes an argument that starts
// with "--", and "-h" was a command line error, so none of them takes a meaning from DOS.
#include "run/program_options.h"

#include <array>

#include "dos/log_text.h"
#include "dos/terminal.h"

namespace skorvel {
namespace {

// Reads at most one Linux-style option, the first argument, and answers it with a help text, a
// version line or an error. ReadProgramOptions sorts that argument into a request and says where
// the DOS command line starts; AnswerRequest then writes what a request other than kRun asks for.
// The two share only the ProgramOptions value, so a program can look at the request, or log an
// unknown option, before it answers. Neither ends the program or chooses an exit status: that
// stays with the caller.
struct OptionName {
  std::string_view name;
  OptionRequest request;
};

// Names match whole and in their exact case, so "--HELP" and "--help=x" are unknown options. The
// array's size is written out and has to grow with a new entry, and the help texts below repeat
// these names by hand.
constexpr std::array<OptionName, 3> kOptions = {{
    {"--help", OptionRequest::kHelp},
    {"-h", OptionRequest::kHelp},
    {"--version", OptionRequest::kVersion},
}};

// Written to the output as it stands, so the text carries its own last line end. A doubled
// backslash is one character on the screen, which matters when the columns are aligned. The #
// needs its quotes because a shell script takes a word that starts with # as a comment: an
// unquoted #3 would never arrive, and the empty command line would run the single node. The file
// names shown follow the pattern that SetNodeFiles builds.
constexpr std::string_view kSkorvelHelp =
    "Usage: skorvel [--help | --version]\n"
    "       skorvel ['#N' | /V]\n"
    "       skorvel --check ['#N']\n"
    "\n"
    "Installs one design of each display screen of a multi-node DOS BBS per run,\n"
    "per node: copies the next numbered variant (LOGO1.ANS, LOGO2.ANS, ...), or one\n"
    "drawn by the clock, over the screen the BBS shows (WELCOME.ANS), as the control\n"
    "file says, and remembers the choice in the node's state file.\n"
    "\n"
    "  skorvel          the single-node run: skorvel.CTL, skorvel.NUM\n"
    "  skorvel '#N'     the run for node N, one character (quote the #):\n"
    "                   skorvelN.CTL, skorvelN.NUM, screens such as WELCOMEN.ANS\n"
    "  skorvel /V       the version screen\n"
    "  --check ['#N']   what the node's next run installs and every problem it would\n"
    "                   meet, changing nothing: exit 0 all well, 1 problems, 2 a run\n"
    "                   could not start\n"
    "  -h, --help       show this text and end\n"
    "      --version    show the version and end\n"
    "Options that start with -- come before the node argument.\n"
    "\n"
    "Environment:\n"
    "  SKORVEL_DRIVES       drive letters on host directories, such as\n"
    "                       C=/srv/bbs/drive_c;D=/srv/files (unset: drive C is /)\n"
    "  RA                   the BBS directory as a DOS name, such as C:\\RA; it holds\n"
    "                       CONFIG.RA (required)\n"
    "  SKORVEL              the directory of the control and state files, such as\n"
    "                       C:\\SKORVEL (unset: the current directory)\n"
    "  COMSPEC              a DOS command interpreter to run the DOS commands with\n"
    "                       (unset: the built-in one, best on Linux)\n"
    "  SKORVEL_LOG          a host file that each run adds one line to: the time,\n"
    "                       the node, each screen and the variant installed, the end\n"
    "  SKORVEL_EXIT_STATUS  1: exit status 1 after a failure report, 2 after an\n"
    "                       early end (otherwise every end is 0)\n"
    "\n"
    "The manual: man skorvel. Setting up a BBS: the README.\n";

// The line after /C does not start with "--", so ReadProgramOptions leaves it alone: the request
// stays kRun and firstOperand points at /C.
constexpr std::string_view kCommandHelp =
    "Usage: skorvel-command [--help | --version]\n"
    "       skorvel-command /C LINE\n"
    "\n"
    "Runs one DOS command line in SKORVEL's built-in command interpreter, as a run\n"
    "of skorvel does: set, cd, dir, attrib ... /s and copy, with one redirection\n"
    ">NAME at the end. The words after /C are the line, joined by blanks.\n"
    "\n"
    "  -h, --help       show this text and end\n"
    "      --version    show the version and end\n"
    "Options that start with -- come before /C.\n"
    "\n"
    "Environment:\n"
    "  SKORVEL_DRIVES   drive letters on host directories, such as\n"
    "                   C=/srv/bbs/drive_c;D=/srv/files (unset: drive C is /)\n"
    "  RA               the BBS directory: started as root, the program works as\n"
    "                   its owner\n"
    "  SKORVEL_EXIT_STATUS  1: exit status 1 where the line could not be done, 2\n"
    "                   where it never ran (otherwise every end is 0)\n"
    "\n"
    "The manual: man skorvel-command.\n";

// The single quotes in the examples are part of the advice: without them a shell would drop the
// backslash of C:\RA, and would end the command at the semicolon between two drives.
constexpr std::string_view kServeHelp =
    "Usage: skorvel-serve [--help | --version]\n"
    "\n"
    "Answers SKORVEL.COM, which a node's batch file runs inside a DOS emulator\n"
    "(SKORVEL #2, SKORVEL /V, SKORVEL): for each request it leaves in the SKORVEL\n"
    "directory, one run of the skorvel beside this program, in the working directory\n"
    "of the DOS side, and the run's report back to the DOS console. Runs of one\n"
    "node one after the other, different nodes side by side. Stays in the\n"
    "foreground; SIGTERM lets the runs going on end, then it exits. One line per\n"
    "request on the standard error.\n"
    "\n"
    "  -h, --help       show this text and end\n"
    "      --version    show the version and end\n"
    "It takes no other argument: the variables say what to serve.\n"
    "\n"
    "Environment (the same as a run's; every run gets exactly these):\n"
    "  SKORVEL_DRIVES  drive letters on host directories: 'C=/srv/bbs/drive_c'\n"
    "  RA              the BBS directory: 'C:\\RA'\n"
    "  SKORVEL         SKORVEL's directory, a full DOS name: 'C:\\SKORVEL'; put\n"
    "                  SKORVEL.COM there, its requests and answers are kept there\n"
    "  TZ              the time zone, when set\n"
    "  SKORVEL_LOG     a host file each run adds its line to, when set\n"
    "\n"
    "As a systemd unit: put the variables into /etc/default/skorvel-serve, then\n"
    "  systemctl enable --now skorvel-serve\n"
    "In the foreground, from the script that starts the emulator:\n"
    "  export SKORVEL_DRIVES='C=/srv/bbs/drive_c' RA='C:\\RA' SKORVEL='C:\\SKORVEL'\n"
    "  skorvel-serve 2>>skorvel-serve.log &\n"
    "\n"
    "The manual: man skorvel-serve.\n";

constexpr std::string_view kGalleryHelp =
    "Usage: skorvel-gallery [--help | --version]\n"
    "       skorvel-gallery ['#N'] FILE\n"
    "\n"
    "Writes one HTML page of every design of node N's screens to the host file\n"
    "FILE: each entry a row, each variant drawn as the BBS's callers see it (the\n"
    "ANSI and ASCII screens by libansilove, the Avatar ones as their text), the\n"
    "live design and the next marked, and the problems skorvel --check finds.\n"
    "Reads the site as the check does, changing nothing on the drives; FILE is\n"
    "put in place whole, a link at its name replaced rather than written through.\n"
    "\n"
    "  '#N'             node N, one character (quote the #); none: the single node\n"
    "  -h, --help       show this text and end\n"
    "      --version    show the version and end\n"
    "Options that start with -- come before the node argument.\n"
    "\n"
    "Environment: SKORVEL_DRIVES, RA and SKORVEL, as for skorvel (skorvel --help).\n"
    "\n"
    "The manual: man skorvel-gallery.\n";

// --replace, --dry-run and --plain are described here but are not in kOptions, so
// ReadProgramOptions reports one of them in first place as kUnknown, with its text in unknown. The
// same holds for --check in skorvel's help.
constexpr std::string_view kConvertHelp =
    "Usage: skorvel-convert [--replace] [--dry-run] [--plain] ['#N']\n"
    "       skorvel-convert [--replace] [--dry-run] [--plain] FILE.ANS [ASC [AVT]]\n"
    "       skorvel-convert [--help | --version]\n"
    "\n"
    "Makes the ASCII and Avatar screens of ANSI designs: the screen the ANSI file\n"
    "draws on an 80-column DOS console, written as text without colour (.ASC) and\n"
    "as Avatar level 0 (.AVT), so that every caller sees the same design.\n"
    "\n"
    "  '#N'             node N's entries (none: the single node's): for each\n"
    "                   variant of the control file's entries, the .ASC (ASC Y)\n"
    "                   and .AVT (AVT Y) that is missing beside its .ANS\n"
    "  FILE.ANS         makes FILE.ASC and FILE.AVT beside it, or ASC and AVT\n"
    "  --replace        makes the files that are there anew too; else they stay\n"
    "  --dry-run        writes nothing and says what it would make\n"
    "  --plain          ASCII screens with + - | # . for the drawing characters\n"
    "  -h, --help       show this text and end\n"
    "      --version    show the version and end\n"
    "\n"
    "One line per file made or left; new files get their names in upper case.\n"
    "Exit status: 0 every file made or left, 1 a file not made, 2 nothing started.\n"
    "\n"
    "Environment: SKORVEL_DRIVES, RA and SKORVEL as for skorvel.\n"
    "\n"
    "The manual: man skorvel-convert.\n";

// The name shown in the version line and in error messages. The switch has no default, so a
// compiler can warn of a Program without a case; the last program leaves the switch instead of
// returning inside it, which gives the function a return on every path. A new Program without a
// case would go by the name skorvel-serve.
std::string_view NameOf(Program program) {
  switch (program) {
    case Program::kSkorvel:
      return "skorvel";
    case Program::kSkorvelCommand:
      return "skorvel-command";
    case Program::kSkorvelGallery:
      return "skorvel-gallery";
    case Program::kSkorvelConvert:
      return "skorvel-convert";
    case Program::kSkorvelServe:
      break;
  }
  return "skorvel-serve";
}

// Built like NameOf, and a new Program needs its case in both: missing here, it would show the
// help of skorvel-serve.
std::string_view HelpOf(Program program) {
  switch (program) {
    case Program::kSkorvel:
      return kSkorvelHelp;
    case Program::kSkorvelCommand:
      return kCommandHelp;
    case Program::kSkorvelGallery:
      return kGalleryHelp;
    case Program::kSkorvelConvert:
      return kConvertHelp;
    case Program::kSkorvelServe:
      break;
  }
  return kServeHelp;
}

}  // namespace

// Looks at argv[1] alone. For help, version and unknown requests firstOperand stays 1, the index
// of the option itself, so it means something only with kRun.
ProgramOptions ReadProgramOptions(int argc, const char* const* argv) {
  ProgramOptions options;
  // Without arguments firstOperand is 1, which equals argc when only the program name is there.
  // The same happens after a lone "--", where both are 2, so the index has to be compared with
  // argc before it is used.
  if (argc < 2) return options;
  const std::string_view argument = argv[1];
  // Ends the options: in "skorvel -- '#3'" the command line starts at argv[2], the "#3". What
  // follows is not looked at, so this is also how a command line that itself starts with "--" gets
  // through.
  if (argument == "--") {
    options.firstOperand = 2;
    return options;
  }
  // The names in the table differ from each other, so at most one entry matches and the loop needs
  // no early end.
  for (const OptionName& option : kOptions)
    if (argument == option.name) options.request = option.request;
  // kRun at this point means that the table had no match. Only the double dash makes an argument
  // an unknown option: "-x" stays kRun and goes on as part of the DOS command line.
  if (options.request == OptionRequest::kRun && argument.starts_with("--")) {
    options.request = OptionRequest::kUnknown;
    options.unknown = argument;
  }
  return options;
}

// Puts the option in unchanged, control bytes included; whoever writes the text to a terminal has
// to escape it first, as AnswerRequest does.
std::string UnknownOptionText(std::string_view option) {
  return "unrecognized option '" + std::string(option) + "'";
}

void AnswerRequest(Program program, const ProgramOptions& options, std::string_view version) {
  // A string rather than the view, because the messages below are joined with +, starting from it.
  const std::string name(NameOf(program));
  switch (options.request) {
    case OptionRequest::kHelp:
      dos::WriteStandardOutput(HelpOf(program));
      break;
    case OptionRequest::kVersion:
      dos::WriteStandardOutput(name + " " + std::string(version) + "\n");
      break;
    // For "--frobnicate" given to skorvel the first line reads "skorvel: unrecognized option
    // '--frobnicate'". Only the text with the option goes through LogText; the line end after it
    // is added outside, since it is a control byte too and has to stay a real one.
    case OptionRequest::kUnknown:
      // The option is outside text (a DOS command line may hand it over): its control bytes are
      // written as escapes, so that it cannot steer the terminal the error output goes to.
      dos::WriteStandardError(name + ": " + dos::LogText(UnknownOptionText(options.unknown)) + "\nTry '" + name +
                              " --help' for more information.\n");
      break;
    // Nothing to answer: a run has its own output, and the case is listed so that the switch names
    // every request.
    case OptionRequest::kRun:
      break;
  }
  // Reached by every request, so a help text or version line is handed on before the caller goes
  // on to end the program.
  dos::FlushStandardOutput();
}

}  // namespace skorvel
