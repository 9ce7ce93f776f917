// Every system call of a run that changes a file, failed in turn and killed in turn, and every
// call that opens or reads a screen's source, failed in turn, on a small site after one run:
// the status is 0, the run does its whole job (or passes over a source gone since the census)
// or ends with the failure report that names the cause, the state file and every screen are
// whole and old or new, and the next normal run leaves no stray file and rotates on. The
// changing calls as root, and again as a user whom permission bits bind (where the rights to
// the files, not root's, decide).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <set>

#include "support/injection.h"
#include "support/rotation_site.h"
#include "support/site_fixture.h"
#include "support/unprivileged.h"

namespace skorvel::testing {
namespace {

constexpr int kKilled = 128 + 9;
const std::vector<std::string> kExtensions = {".ans", ".asc", ".avt"};

// The calls strace records: those that change files, and those (open, dup, close) that tell
// which descriptors write.
const std::vector<std::string> kTraced = {
    "open",     "openat",    "creat",    "write",  "pwrite64", "writev",    "rename",   "renameat",
    "renameat2", "unlink",   "unlinkat", "ftruncate", "truncate", "fsync", "fdatasync", "fallocate",
    "utimensat", "fchmod",   "fchmodat", "chmod",  "mkdir",    "mkdirat",   "rmdir",    "link",
    "linkat",   "symlink",   "symlinkat", "close", "dup",      "dup2",      "dup3"};

// Three entries, all three formats, three variants each; the third entry's second variant has
// no ASCII file, so its ASCII screen comes from DEF3.ASC. Made, then run once: every entry
// records variant 1, and the run under test installs variant 2.
class InjectionSite : public SiteFixture {
 public:
  InjectionSite() {
    for (const std::string& extension : kExtensions) {
      WriteVariants(*this, "LOGO", {1, 2, 3}, extension);
      WriteVariants(*this, "HEADLN", {1, 2, 3}, extension);
      WriteVariants(*this, "BYE", extension == ".asc" ? std::vector<int>{1, 3} : std::vector<int>{1, 2, 3}, extension);
    }
    Write("RA/TXT/DEF3.ASC", "the default ASCII screen of entry 3");
    Write("SKORVEL/skorvel.CTL",
          ControlFile("Y", "Y", "Y", {{"LOGO", "WELCOME"}, {"HEADLN", "NEWS"}, {"BYE", "GOODBYE"}}));
    MakeDir("WORK");
    Run({}, "WORK");
    after_ = Files();
  }

  /// The drive as it was after the first run, and nothing else: the user who runs owns it all.
  void Restore() const {
    for (const auto& [name, bytes] : Files())
      if (!after_.contains(name)) std::remove(Path(name).c_str());
    for (const auto& [name, bytes] : after_) Write(name, bytes);
    if (owner_) HandOverDrive(*this, owner_->first, owner_->second);
  }
  /// From now on the drive belongs to `user` (Restore gives it back to them).
  void BelongTo(uid_t user, gid_t group) { owner_ = {user, group}; }

  /// What output screen `output` (such as WELCOME.ANS) holds once variant `variant` is installed.
  std::string Design(const std::string& output, int variant) const {
    static const std::map<std::string, std::string> inputs = {{"WELCOME", "LOGO"}, {"NEWS", "HEADLN"}, {"GOODBYE", "BYE"}};
    const std::string base = output.substr(0, output.find('.'));
    std::string extension = output.substr(output.find('.'));
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::string variantFile = "RA/TXT/" + inputs.at(base) + std::to_string(variant) + extension;
    return Exists(variantFile) ? Read(variantFile) : Read("RA/TXT/DEF3.ASC");
  }

  /// The output screens by their host names: the first run made them, in upper case.
  static std::vector<std::string> Outputs() {
    std::vector<std::string> outputs;
    for (const char* base : {"WELCOME", "NEWS", "GOODBYE"})
      for (const char* extension : {".ANS", ".ASC", ".AVT"}) outputs.push_back(std::string(base) + extension);
    return outputs;
  }
  static constexpr const char* kStateFile = "SKORVEL/SKORVEL.NUM";
  static std::string State(int variant) {
    const std::string line = " " + std::to_string(variant) + " \r\n";
    return line + line + line;
  }
  const std::map<std::string, std::string>& After() const { return after_; }

 private:
  std::map<std::string, std::string> after_;
  std::optional<std::pair<uid_t, gid_t>> owner_;
};

// One call to fail or kill: the N-th call of its name, and what it works on.
struct Target {
  std::string name;
  int ordinal;
  std::string file;  // the host path it changes
  std::string text;  // as strace showed it
};

std::string QuotedPath(const std::string& arguments) {
  const std::size_t open = arguments.find('"');
  return open == std::string::npos ? std::string() : arguments.substr(open + 1, arguments.find('"', open + 1) - open - 1);
}

int Descriptor(const std::string& text) { return text.empty() || !isdigit(text[0]) ? -1 : std::stoi(text); }

// The calls of a run that change a file below `root`: opens for writing, creating or
// truncating; writes and the closes of descriptors that write; renames, unlinks, times and
// modes set; whatever else strace records that makes, removes or alters a file.
std::vector<Target> ChangingCalls(const std::vector<RecordedCall>& calls, const std::string& root) {
  const std::set<std::string> byDescriptor = {"write", "pwrite64", "writev", "ftruncate", "fsync", "fdatasync",
                                              "fallocate", "fchmod"};
  std::map<int, bool> writes;  // open descriptors below the root: whether they write
  std::vector<Target> targets;
  for (const RecordedCall& call : calls) {
    std::string file;
    if (call.name == "open" || call.name == "openat" || call.name == "creat") {
      const bool writing = call.name == "creat" || call.arguments.find("O_WRONLY") != std::string::npos ||
                           call.arguments.find("O_RDWR") != std::string::npos ||
                           call.arguments.find("O_CREAT") != std::string::npos ||
                           call.arguments.find("O_TRUNC") != std::string::npos;
      if (Descriptor(call.result) >= 0 && DescriptorPath(call.result).starts_with(root))
        writes[Descriptor(call.result)] = writing;
      if (writing) file = QuotedPath(call.arguments);
    } else if (call.name.starts_with("dup")) {
      if (Descriptor(call.result) >= 0) writes[Descriptor(call.result)] = writes[Descriptor(call.arguments)];
    } else if (call.name == "close") {
      if (writes[Descriptor(call.arguments)]) file = DescriptorPath(call.arguments);
      writes.erase(Descriptor(call.arguments));
    } else if (byDescriptor.contains(call.name) || (call.name == "utimensat" && QuotedPath(call.arguments).empty())) {
      file = DescriptorPath(call.arguments);
    } else {
      file = QuotedPath(call.arguments);
    }
    if (file.starts_with(root)) targets.push_back(Target{call.name, call.ordinal, file, call.name + "(" + call.arguments + ")"});
  }
  return targets;
}

// The error a call is failed with, and the message that names it.
struct Injected {
  std::string error;
  std::string message;
};
Injected ErrorFor(const std::string& call) {
  if (call.starts_with("write") || call == "pwrite64" || call == "fallocate") return {"ENOSPC", "Disk full"};
  return {"EIO", "Device I/O error"};
}

struct Counts {
  int calls = 0, errorRuns = 0, wholeJobs = 0, failureReports = 0, killRuns = 0, killedBeforeSave = 0,
      killedAfterSave = 0, nextRuns = 0;
  std::map<std::string, int> messages;  // failure reports by message
};

// The run's outcome on disk: the state file and every screen whole and old or new. Returns the
// variant the state file records (1: old, 2: new), 0 for neither.
int CheckFiles(const InjectionSite& site, const std::string& label, bool wholeJob) {
  const std::string state = site.Read(InjectionSite::kStateFile);
  const int recorded = state == InjectionSite::State(1) ? 1 : state == InjectionSite::State(2) ? 2 : 0;
  EXPECT_NE(recorded, 0) << label << ": state file \"" << state << "\"";
  if (wholeJob) {
    EXPECT_EQ(recorded, 2) << label;
  }
  for (const std::string& output : InjectionSite::Outputs()) {
    const std::string name = "RA/TXT/" + output;
    const std::optional<std::string> bytes = ReadHostFile(site.Path(name));
    EXPECT_TRUE(bytes.has_value()) << label << ": " << name << " is gone";
    if (!bytes) continue;
    const bool old = *bytes == site.Design(output, 1), fresh = *bytes == site.Design(output, 2);
    EXPECT_TRUE(old || fresh) << label << ": " << name << " holds " << bytes->size() << " bytes of no design of its own";
    if (wholeJob) {
      EXPECT_TRUE(fresh) << label << ": " << name << " is not the new design, yet the run says all is well";
    }
  }
  return recorded;
}

// The next run without a fault: it ends normally, installs the variant after the recorded
// one, and leaves exactly the files of the site.
void CheckNextRun(const InjectionSite& site, const std::string& label, int recorded, const std::vector<std::string>& as) {
  const ProgramResult next = site.RunUnder(as, {}, "WORK");
  const int variant = recorded % 3 + 1;
  for (const auto& [input, output] : std::vector<std::pair<std::string, std::string>>{
           {"LOGO", "WELCOME"}, {"HEADLN", "NEWS"}, {"BYE", "GOODBYE"}})
    EXPECT_NE(next.out.find(EntryReport(input, output, input + std::to_string(variant))), std::string::npos)
        << label << ": the next run\n" << next.out;
  EXPECT_EQ(site.Read(InjectionSite::kStateFile), InjectionSite::State(variant)) << label;
  for (const std::string& output : InjectionSite::Outputs())
    EXPECT_EQ(site.Read("RA/TXT/" + output), site.Design(output, variant)) << label << ": " << output;
  std::set<std::string> names, expected;
  for (const auto& [name, bytes] : site.Files()) names.insert(name);
  for (const auto& [name, bytes] : site.After()) expected.insert(name);
  EXPECT_EQ(names, expected) << label << ": files after the next run";
}

// Every run, strace's among them, started through `as` (none: as this process's user).
void InjectEveryCall(InjectionSite& site, const std::vector<std::string>& as) {
  const auto under = [&as](const std::vector<std::string>& wrapper) {
    std::vector<std::string> all = as;
    all.insert(all.end(), wrapper.begin(), wrapper.end());
    return all;
  };
  const std::string root = std::filesystem::canonical(site.Root()).string();
  const std::vector<RecordedCall> recording = RecordCalls(site, kTraced, {}, "WORK", as);
  const std::vector<Target> targets = ChangingCalls(recording, root);
  ASSERT_GT(targets.size(), 20u) << "the recorded run changed too few files";
  Counts counts;
  counts.calls = static_cast<int>(targets.size());
  for (const Target& target : targets) {
    const std::string when = ":when=" + std::to_string(target.ordinal);
    // Failed.
    {
      site.Restore();
      const Injected injected = ErrorFor(target.name);
      const std::string label = target.text + " failed with " + injected.error;
      const ProgramResult result =
          site.RunUnder(under(StraceWrapper({"--inject=" + target.name + ":error=" + injected.error + when})), {}, "WORK");
      ++counts.errorRuns;
      EXPECT_EQ(result.status, 0) << label << "\n" << result.err;
      const bool failed = result.out.find(" in module SKORVEL at ") != std::string::npos;
      const bool whole = !failed && result.out.find(EntryReport("BYE", "GOODBYE", "BYE2")) != std::string::npos;
      if (failed) {
        ++counts.failureReports;
        const std::size_t start = result.out.rfind("\r\n", result.out.size() - 3) + 2;
        const std::string report = result.out.substr(start, result.out.size() - 2 - start);
        ++counts.messages[report.substr(0, report.find(" in module "))];
        const std::string fileName = target.file.substr(target.file.rfind('/') + 1);
        EXPECT_TRUE(EndsWithFailure(result.out, injected.message) || report.find(fileName) != std::string::npos)
            << label << ": the report does not name the cause: " << report;
      } else {
        EXPECT_TRUE(whole) << label << ": neither the whole job nor a failure report\n" << result.out;
        ++counts.wholeJobs;
      }
      CheckNextRun(site, label, CheckFiles(site, label, whole), as);
      ++counts.nextRuns;
    }
    // Killed.
    {
      site.Restore();
      const std::string label = target.text + " killed";
      const ProgramResult result =
          site.RunUnder(under(StraceWrapper({"--inject=" + target.name + ":signal=KILL" + when})), {}, "WORK");
      ++counts.killRuns;
      EXPECT_EQ(result.status, kKilled) << label << "\n" << result.out;
      const int recorded = CheckFiles(site, label, false);
      ++(recorded == 2 ? counts.killedAfterSave : counts.killedBeforeSave);
      CheckNextRun(site, label, recorded, as);
      ++counts.nextRuns;
    }
    if (::testing::Test::HasFailure()) break;  // the first call that breaks a rule is the one to look at
  }

  std::cout << "fault injection" << (as.empty() ? "" : " (unprivileged)") << ": " << counts.calls << " calls that change files; " << counts.errorRuns
            << " runs with an error injected (" << counts.wholeJobs << " did the whole job, " << counts.failureReports
            << " ended with a failure report:";
  for (const auto& [message, count] : counts.messages) std::cout << " " << count << " \"" << message << "\"";
  std::cout << "); " << counts.killRuns << " runs killed (" << counts.killedBeforeSave << " before the state save, "
            << counts.killedAfterSave << " after it); " << counts.nextRuns << " next runs, "
            << counts.errorRuns + counts.killRuns + counts.nextRuns + 2 << " runs in all\n";
  ::testing::Test::RecordProperty("calls", counts.calls);
  ::testing::Test::RecordProperty("error_runs", counts.errorRuns);
  ::testing::Test::RecordProperty("kill_runs", counts.killRuns);
}

TEST(FaultInjectionEndToEnd, EveryCallThatChangesAFileFailedAndKilledInTurn) {
  if (!NeedStrace()) return;
  InjectionSite site;
  InjectEveryCall(site, {});
}

TEST(FaultInjectionEndToEnd, EveryCallFailedAndKilledInTurnAsAUserWhomPermissionBitsBind) {
  if (!NeedStrace()) return;
  InjectionSite site;
  const std::optional<std::vector<std::string>> unprivileged = UnprivilegedWrapper(site);
  if (!unprivileged) GTEST_SKIP() << "no other user to run as here";
  if (!unprivileged->empty()) site.BelongTo(kUnprivilegedUser, kUnprivilegedUser);
  InjectEveryCall(site, *unprivileged);
}

// The calls that read a screen's source: the opens for reading of the variants and of the
// default ASCII screen, and the reads of their descriptors.
std::vector<Target> ReadingCalls(const std::vector<RecordedCall>& calls, const std::string& root) {
  const std::string texts = root + "/RA/TXT/";
  const auto isSource = [&texts](const std::string& path) {
    if (!path.starts_with(texts) || path.find('/', texts.size()) != std::string::npos) return false;
    const std::string name = path.substr(texts.size());
    const std::vector<std::string> outputs = InjectionSite::Outputs();
    return !name.starts_with(".") && std::find(outputs.begin(), outputs.end(), name) == outputs.end();
  };
  std::vector<Target> targets;
  for (const RecordedCall& call : calls) {
    const bool opens = call.name == "openat" && call.arguments.find("O_RDONLY") != std::string::npos &&
                       call.arguments.find("O_DIRECTORY") == std::string::npos;
    const std::string file = DescriptorPath(opens ? call.result : call.name == "read" ? call.arguments : "");
    if (isSource(file)) targets.push_back(Target{call.name, call.ordinal, file, call.name + "(" + call.arguments + ")"});
  }
  return targets;
}

// The output screens (host names) that a source feeds: an ANSI variant decides its entry's three,
// any other source the one screen of its format.
std::vector<std::string> ScreensFedBy(const std::string& source) {
  static const std::vector<std::pair<std::string, std::string>> entries = {
      {"LOGO", "WELCOME"}, {"HEADLN", "NEWS"}, {"BYE", "GOODBYE"}, {"DEF3", "GOODBYE"}};
  const std::string name = source.substr(source.rfind('/') + 1);
  std::string extension = name.substr(name.find('.'));
  for (char& c : extension) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const auto& [input, output] : entries) {
    if (!name.starts_with(input)) continue;
    if (extension != ".ANS") return {output + extension};
    return {output + ".ANS", output + ".ASC", output + ".AVT"};
  }
  return {};
}

// Each call that opens or reads a screen's source, failed in turn: a source that is not there
// when it is opened (removed since the census) leaves the screens it feeds as they were and
// the run goes on to save its state; one that may not be read, or whose disk fails, ends the
// run with the failure report before the state is saved. The screens are whole either way.
TEST(FaultInjectionEndToEnd, EveryCallThatReadsASourceFailedInTurn) {
  if (!NeedStrace()) return;
  InjectionSite site;
  const std::string root = std::filesystem::canonical(site.Root()).string();
  const std::vector<Target> targets = ReadingCalls(RecordCalls(site, {"openat", "read"}, {}, "WORK"), root);
  ASSERT_GT(targets.size(), 10u) << "the recorded run read too few sources";
  struct ReadFault {
    std::string call, error, message;  // no message: the run goes on
  };
  const ReadFault faults[] = {
      {"openat", "ENOENT", ""}, {"openat", "EACCES", "Path/File access error"}, {"read", "EIO", "Device I/O error"}};
  int runs = 0;
  for (const Target& target : targets) {
    for (const ReadFault& injected : faults) {
      if (injected.call != target.name) continue;
      site.Restore();
      const std::string label = target.text + " failed with " + injected.error;
      const ProgramResult result = site.RunUnder(
          StraceWrapper({"--inject=" + target.name + ":error=" + injected.error + ":when=" + std::to_string(target.ordinal)}),
          {}, "WORK");
      ++runs;
      EXPECT_EQ(result.status, 0) << label << "\n" << result.err;
      const int recorded = CheckFiles(site, label, false);
      if (injected.message.empty()) {
        EXPECT_EQ(result.out.find(" in module SKORVEL at "), std::string::npos) << label << "\n" << result.out;
        EXPECT_EQ(recorded, 2) << label << ": the state is saved";
        const std::vector<std::string> kept = ScreensFedBy(target.file);
        EXPECT_FALSE(kept.empty()) << label;
        for (const std::string& output : InjectionSite::Outputs()) {
          const bool old = std::find(kept.begin(), kept.end(), output) != kept.end();
          EXPECT_EQ(site.Read("RA/TXT/" + output), site.Design(output, old ? 1 : 2)) << label << ": " << output;
        }
        if (target.file.ends_with(".ans")) {
          const std::string name = target.file.substr(target.file.rfind('/') + 1);
          EXPECT_NE(result.out.find(" Missing file: " + name.substr(0, name.find('.')) + ".ANS - screens left as they were"),
                    std::string::npos)
              << label << "\n" << result.out;
        }
      } else {
        EXPECT_TRUE(EndsWithFailure(result.out, injected.message)) << label << "\n" << result.out;
        EXPECT_EQ(recorded, 1) << label << ": the state is not saved";
      }
      CheckNextRun(site, label, recorded, {});
    }
    if (HasFailure()) break;  // the first call that breaks a rule is the one to look at
  }
  std::cout << "fault injection: " << targets.size() << " calls that open or read a source; " << runs
            << " runs with an error injected\n";
}

}  // namespace
}  // namespace skorvel::testing
