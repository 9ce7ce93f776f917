// The file work of a design, through the platform layer: DOS names on the drives, the
// replacement that writes beside and renames, new names in upper case.
#include "convert/design_files.h"

#include <optional>
#include <sys/stat.h>

#include "convert/design_formats.h"
#include "convert/screen.h"
#include "dos/dos_name.h"
#include "dos/failure.h"
#include "dos/host_file.h"
#include "text/number_text.h"
#include "text/text.h"

namespace skorvel::convert {
namespace {

constexpr std::string_view kPlace = "CONVERT";

// The name as it was given, its last part as the host spells it (a new one in upper case, as it
// is made).
std::string Spelled(dos::RunDrives& drives, const std::string& name) {
  const dos::Resolution resolution = dos::TryResolve(drives, name, kPlace);
  if (!resolution.name || resolution.name->parts.empty()) return name;
  const std::size_t separator = name.find_last_of("/\\:");
  return name.substr(0, separator == std::string::npos ? 0 : separator + 1) + resolution.name->parts.back();
}

FileOutcome Failed(dos::RunDrives& drives, const std::string& name, const std::string& why) {
  return {Spelled(drives, name) + "  not made: " + why, false, true};
}

std::string Why(const dos::Failure& failure) { return std::string(dos::MessageOf(failure.code)); }

// The ANSI file's bytes; none, with the reason, where it cannot be read.
std::optional<std::string> ReadAnsi(dos::RunDrives& drives, const std::string& name, std::string& why) {
  try {
    std::optional<dos::HostFile> file = dos::HostFile::OpenIfPresent(drives, name, dos::NotPlain::kMissing);
    if (!file) {
      why = LastPart(name) + " is not there";
      return std::nullopt;
    }
    struct stat info {};
    if (file->Stat(info) && static_cast<std::uint64_t>(info.st_size) > kMaxDesignBytes) {
      why = LastPart(name) + " is over 8 MiB, larger than any screen";
      return std::nullopt;
    }
    std::string bytes = file->ReadAll();
    file->Close();
    return bytes;
  } catch (const dos::Failure& failure) {
    why = LastPart(name) + ": " + Why(failure);
    return std::nullopt;
  }
}

FileOutcome MakeFile(dos::RunDrives& drives, const std::string& target, const std::string& bytes,
                     const std::string& from, const DesignFormats& formats, const ConvertOptions& options) {
  bool there = false;
  try {
    there = dos::FileExists(drives, target) || dos::IsDirectoryName(drives, target);
  } catch (const dos::Failure& failure) {
    return Failed(drives, target, Why(failure));
  }
  const std::string name = Spelled(drives, target);
  if (there && !options.replace) return {name + "  left as it is: there already (--replace makes it anew)"};
  std::string cut =
      formats.cut ? " (cut at " + NumberText(static_cast<float>(formats.rows)) + " rows)" : std::string();
  // A BBS screen is 80 columns: art drawn wider is read as the DOS console shows it.
  if (formats.sauceWidth > kColumns)
    cut += " (its SAUCE gives " + NumberText(static_cast<float>(formats.sauceWidth)) + " columns: read at 80)";
  const std::string what = there ? "replaced, made from " : "made from ";
  if (options.dryRun) return {name + "  would be " + what + from + cut, true};
  try {
    dos::ReplaceFile(drives, target, bytes);
  } catch (const dos::Failure& failure) {
    return Failed(drives, target, Why(failure));
  }
  return {name + "  " + what + from + cut, true};
}

}  // namespace

std::vector<FileOutcome> MakeDesignFiles(dos::RunDrives& drives, const DesignJob& job, const ConvertOptions& options) {
  std::vector<FileOutcome> outcomes;
  std::string why;
  const std::optional<std::string> ansi = ReadAnsi(drives, job.ansi, why);
  for (const std::string* target : {&job.ascii, &job.avatar})
    if (!target->empty() && !ansi) outcomes.push_back(Failed(drives, *target, why));
  if (!ansi) return outcomes;
  const DesignFormats formats = FormatsOfAnsi(*ansi, options.glyphs);
  const std::string from = LastPart(Spelled(drives, job.ansi));
  if (!job.ascii.empty()) outcomes.push_back(MakeFile(drives, job.ascii, formats.ascii, from, formats, options));
  if (!job.avatar.empty()) outcomes.push_back(MakeFile(drives, job.avatar, formats.avatar, from, formats, options));
  return outcomes;
}

}  // namespace skorvel::convert
