// CONFIG.RA: the site's name, sysop and location for the report, and the text-file directory.
#include "site/bbs_config_reader.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "dos/dos_name.h"
#include "dos/host_file.h"
#include "site/cause_lines.h"
#include "site/environment_capture.h"
#include "site/name_check.h"
#include "text/console.h"
#include "text/files.h"
#include "text/text.h"

namespace skorvel {
namespace {

constexpr std::string_view kRunningOn = " Running on  : ";
constexpr std::string_view kSysop = " Sysop       : ";
constexpr std::string_view kLocation = " Location    : ";
constexpr std::string_view kConfigName = "\\CONFIG.RA";

// Offsets, counted from 0, of the length byte of each field; its characters follow it.
constexpr std::size_t kSystemNameAt = 1258;
constexpr std::size_t kSysopNameAt = 1374;
constexpr std::size_t kLocationAt = 2503;
constexpr std::size_t kTextDirectoryAt = 812;
constexpr std::size_t kFieldRoom = 256;  // a length byte and up to 255 characters
constexpr std::size_t kBytesRead = kLocationAt + kFieldRoom;  // the last field ends before this

// The bytes that matter, read by position: a place past the end of the file reads as code 0.
class ConfigBytes {
 public:
  explicit ConfigBytes(std::string bytes) : bytes_(std::move(bytes)) {}
  unsigned char At(std::size_t offset) const {
    return offset < bytes_.size() ? static_cast<unsigned char>(bytes_[offset]) : 0;
  }
  // A length byte, then exactly that many characters, whatever they are.
  std::string Field(std::size_t offset) const {
    std::string value;
    const std::size_t length = At(offset);
    for (std::size_t place = offset + 1; place <= offset + length; ++place) value += static_cast<char>(At(place));
    return value;
  }

 private:
  std::string bytes_;
};


// The message names no directory: the line above it says which file on the host was looked
// at, so that a RA on the wrong directory shows at once.
[[noreturn]] void EndConfigMissing(dos::RunDrives& drives, const std::string& configName) {
  ClearScreen();
  const dos::Resolution resolved = dos::TryResolve(drives, configName, "EXISTS");
  ShowLine(resolved.name ? " Looked for " + configName + ", on the host " + resolved.name->host : "");
  ShowLine(" " + std::string(kConfigMissing));
  ShowLine();
  throw EarlyEnd{std::string(kConfigMissing)};
}

// A directory without a drive takes the drive (the first two characters) of the BBS directory.
std::string WithDrive(const std::string& directory, const std::string& bbsDirectory) {
  if (directory.size() >= 2 && directory[1] == ':') return directory;
  return LeftPart(bbsDirectory, 2) + directory;
}

void ShowSiteInfo(const SiteInfo& site) {
  ShowLine();
  Show(kRunningOn);
  ShowLine(site.systemName);
  Show(kSysop);
  ShowLine(site.sysopName);
  Show(kLocation);
  ShowLine(site.location);
  ShowLine();
}

}  // namespace

void EndRaUnset() {
  ClearScreen();
  LocateCursor(5, 1);
  ShowLine(kRaUnset);
  LocateCursor(10, 1);
  throw EarlyEnd{std::string(kRaUnset)};
}

std::string ConfigFileName(const RunContext& context) { return context.bbsDirectory + std::string(kConfigName); }

void ReadSiteDetails(RunContext& context, dos::HostFile& file) {
  const ConfigBytes bytes(file.ReadAt(0, kBytesRead));
  context.siteInfo.systemName = bytes.Field(kSystemNameAt);
  context.siteInfo.sysopName = bytes.Field(kSysopNameAt);
  context.siteInfo.location = bytes.Field(kLocationAt);
  context.textPath = WithDrive(bytes.Field(kTextDirectoryAt), context.bbsDirectory);
}

void CheckTextPath(const RunContext& context, const std::string& configName) {
  RequireFileNameCharacters(context.textPath, "TEXT DIRECTORY OF " + configName);
}

void ReadBbsConfiguration(RunContext& context) {
  if (context.bbsDirectory.empty()) EndRaUnset();
  const std::string configName = ConfigFileName(context);
  // A RA that leads nowhere fails here: the report then says what is wrong with it.
  context.failureCause = DirectoryVariableCause(context.drives, kBbsVariable, context.bbsDirectory);
  // The probe asks only whether it is empty; the fields are then read at their offsets from
  // the file it opened.
  ProbedFile probed = ProbeTellingRefusedLink(context, configName, kFirstByteOnly);
  if (probed.empty) {
    probed.file.Close();
    EndConfigMissing(context.drives, configName);
  }
  ReadSiteDetails(context, probed.file.Host());
  probed.file.Close();
  context.failureCause.clear();
  CheckTextPath(context, configName);
  ShowSiteInfo(context.siteInfo);
}

}  // namespace skorvel
