// Length-prefixed fields: the reader never guesses where a name or a message ends.
#include "dos/run_outcome.h"

#include <fcntl.h>

#include <charconv>
#include <iterator>

#include "dos/environment_value.h"
#include "dos/write_all.h"

namespace dos {
namespace {

constexpr std::string_view kInstalled = "installed";
constexpr std::string_view kAbsent = "absent";
constexpr std::string_view kSourceMissing = "source-missing";
constexpr std::string_view kSite = "site";
constexpr std::string_view kEndTags[] = {"done", "failure", "early-end", "answered"};

void AddField(std::string& record, std::string_view tag, std::string_view text) {
  record.append(tag);
  record += ' ';
  record += std::to_string(text.size());
  record += ':';
  record.append(text);
  record += '\n';
}

struct Field {
  std::string_view tag;
  std::string_view text;
};

// The field at the front of `rest`, taken off it; nothing for bytes that are not one.
std::optional<Field> TakeField(std::string_view& rest) {
  const std::size_t blank = rest.find(' ');
  const std::size_t colon = rest.find(':');
  if (blank == std::string_view::npos || colon == std::string_view::npos || colon < blank) return std::nullopt;
  std::size_t length = 0;
  const char* first = rest.data() + blank + 1;
  const char* last = rest.data() + colon;
  const auto [end, error] = std::from_chars(first, last, length);
  if (error != std::errc() || end != last || first == last) return std::nullopt;
  if (rest.size() - colon - 1 < length + 1 || rest[colon + 1 + length] != '\n') return std::nullopt;
  const Field field{rest.substr(0, blank), rest.substr(colon + 1, length)};
  rest.remove_prefix(colon + 2 + length);
  return field;
}

}  // namespace

std::string RunOutcomeRecord(const RunOutcome& outcome) {
  std::string record;
  for (const RunOutcome::Entry& entry : outcome.entries) {
    AddField(record, entry.installed ? kInstalled : kAbsent, entry.variant);
    for (const std::string& source : entry.missingSources) AddField(record, kSourceMissing, source);
  }
  if (!outcome.site.empty()) AddField(record, kSite, outcome.site);
  AddField(record, kEndTags[static_cast<int>(outcome.end)], outcome.endText);
  return record;
}

std::optional<RunOutcome> ReadRunOutcome(std::string_view record) {
  RunOutcome outcome;
  while (!record.empty()) {
    const std::optional<Field> field = TakeField(record);
    if (!field) return std::nullopt;
    if (field->tag == kInstalled || field->tag == kAbsent) {
      outcome.entries.push_back({std::string(field->text), field->tag == kInstalled, {}});
    } else if (field->tag == kSourceMissing) {
      if (outcome.entries.empty()) return std::nullopt;
      outcome.entries.back().missingSources.emplace_back(field->text);
    } else if (field->tag == kSite) {
      outcome.site = field->text;
    } else {
      for (std::size_t end = 0; end < std::size(kEndTags); ++end)
        if (field->tag == kEndTags[end]) {
          outcome.end = static_cast<RunOutcome::End>(end);
          outcome.endText = field->text;
          // The end is the record's last field: what follows it is no record of this writer.
          return record.empty() ? std::optional<RunOutcome>(outcome) : std::nullopt;
        }
      return std::nullopt;
    }
  }
  return std::nullopt;  // no end: the run stopped before it wrote its record whole
}

int RunOutcomeDescriptor() {
  const std::optional<std::string> value = EnvironmentValue(kRunOutcomeVariable);
  if (!value) return -1;
  int fd = -1;
  const auto [end, error] = std::from_chars(value->data(), value->data() + value->size(), fd);
  // The console's descriptors (0 to 2) never: a record there would stand in the report.
  return error != std::errc() || end != value->data() + value->size() || fd <= 2 ? -1 : fd;
}

void KeepRunOutcomeFromChildren() {
  if (const int fd = RunOutcomeDescriptor(); fd >= 0) fcntl(fd, F_SETFD, FD_CLOEXEC);
}

void WriteRunOutcome(int fd, const RunOutcome& outcome) {
  // One write, as the log's line: a record is whole or missing, and its reader says so.
  WriteAll(fd, RunOutcomeRecord(outcome));
}

}  // namespace dos
