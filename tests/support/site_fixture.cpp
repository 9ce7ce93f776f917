// Site fixtures built in code, so that every byte of a CONFIG.RA is visible in the test.
#include "support/site_fixture.h"

#include <algorithm>
#include <sstream>

namespace skorvel::testing {
namespace {

// Writes a Pascal string: a length byte at offset, then the characters. "Joe" at 1374 puts 3 there
// and J, o, e at 1375 to 1377. A field that starts past the end is left out, and one that runs
// over it is cut while its length byte keeps the full length.
void PutField(std::string& bytes, std::size_t offset, const std::string& value) {
  if (offset >= bytes.size()) return;
  bytes[offset] = static_cast<char>(value.size());
  for (std::size_t i = 0; i < value.size() && offset + 1 + i < bytes.size(); ++i) bytes[offset + 1 + i] = value[i];
}

}  // namespace

bool EndsWithFailure(const std::string& out, const std::string& message) {
  // The search starts from the end, so a message that also stands earlier does no harm. start + 2
  // steps over the leading CR LF; the next one must be the last two bytes, which makes the failure
  // the last line of the output.
  const std::size_t start = out.rfind("\r\n" + message + " in module SKORVEL at ");
  return start != std::string::npos && out.ends_with("\r\n") && out.find("\r\n", start + 2) == out.size() - 2;
}

std::string ConfigMissingReport(const std::string& dosName, const std::string& hostPath) {
  return " Looked for " + dosName + ", on the host " + hostPath + "\r\n CONFIG.RA file missing!!!\r\n\r\n";
}

std::string SiteReport(const ConfigRaFields& fields) {
  // Takes the same fields as MakeConfigRa, so a test can derive the expected text from the values
  // it put into the file.
  return "\r\n Running on  : " + fields.systemName + "\r\n Sysop       : " + fields.sysopName +
         "\r\n Location    : " + fields.location + "\r\n\r\n";
}

std::vector<std::string> ConsoleLines(const std::string& out) {
  std::vector<std::string> lines;
  std::istringstream in(out);
  // Splits at LF and takes off one CR. Blank lines are kept, but a final line end adds no empty
  // line: a CR LF CR LF b CR LF gives "a", "" and "b".
  for (std::string line; std::getline(in, line, '\n');) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> LinesStartingWith(const std::string& out, const std::vector<std::string>& prefixes) {
  std::vector<std::string> lines;
  // Lines keep the order of the output, and one that matches several prefixes is listed once.
  for (std::string& line : ConsoleLines(out))
    if (std::any_of(prefixes.begin(), prefixes.end(), [&](const std::string& p) { return line.starts_with(p); }))
      lines.push_back(std::move(line));
  return lines;
}

std::string MakeConfigRa(const ConfigRaFields& fields, std::size_t size) {
  // Bytes outside the four fields stay zero. A small size makes a truncated file: with 1300 the
  // system name at 1258 is there, while the sysop's name at 1374 is left out.
  std::string bytes(size, '\0');
  PutField(bytes, 812, fields.textDirectory);
  PutField(bytes, 1258, fields.systemName);
  PutField(bytes, 1374, fields.sysopName);
  PutField(bytes, 2503, fields.location);
  return bytes;
}

void MakeNodeLockFile(const TempDrive& drive, const std::string& directory) {
  const std::string name = directory + "/.skorvel.lock";
  drive.Write(name, "");
  // The mode is set once the file exists: read and write for its owner, nothing for others.
  drive.Chmod(name, 0600);
}

SiteFixture::SiteFixture(const ConfigRaFields& fields) {
  MakeDir("RA/TXT");
  MakeDir("SKORVEL");
  MakeNodeLockFile(*this, "SKORVEL");
  Write("RA/CONFIG.RA", MakeConfigRa(fields));
  // The environment a run gets, apart from the PATH that ExecImage adds. The DOS paths name the
  // directories made above, through the drive map in SKORVEL_DRIVES.
  env = {{"SKORVEL_DRIVES", DrivesValue()}, {"RA", "C:\\RA"}, {"SKORVEL", "C:\\SKORVEL"}};
}

ProgramResult SiteFixture::Run(const std::vector<std::string>& args, const std::string& cwd) const {
  return RunSkorvel({}, args, env, Path(cwd));
}

ProgramResult SiteFixture::RunUnder(const std::vector<std::string>& wrapper, const std::vector<std::string>& args,
                                   const std::string& cwd) const {
  return RunSkorvel(wrapper, args, env, Path(cwd));
}

void SiteFixture::SetEnv(const std::string& name, const std::string& value) {
  // Dropping first leaves one entry per name, so the program cannot meet an old value before the
  // new one.
  DropEnv(name);
  env.emplace_back(name, value);
}

void SiteFixture::DropEnv(const std::string& name) {
  // Names are compared exactly: dropping "ra" leaves "RA" in place. A dropped PATH comes back as
  // ExecImage's default.
  env.erase(std::remove_if(env.begin(), env.end(), [&](const auto& e) { return e.first == name; }), env.end());
}

}  // namespace skorvel::testing
