// The state file: loaded once before the entry walk, replaced once after it.
#include "rotation/state_file.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>

#include "dos/host_file.h"
#include "text/number_text.h"

namespace skorvel {
namespace {


bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Blanks and then one separator (a comma, or CR with the LF after it) after a
// number that ended at a blank or at the end of the data.
void TakeSeparatorAfterBlank(TextFile& file) {
  while (!file.AtEnd() && file.PeekByte() == ' ') file.TakeByte();
  if (file.AtEnd()) return;
  if (file.PeekByte() == ',') {
    file.TakeByte();
  } else if (file.PeekByte() == '\r') {
    file.TakeByte();
    if (!file.AtEnd() && file.PeekByte() == '\n') file.TakeByte();
  }
}

}  // namespace

float LeadingNumber(std::string_view raw) {
  std::string text;
  for (const char c : raw)
    if (c != '\t' && c != '\n') text += c;

  // The longest leading part of the form [sign] digits [. digits] [E|D [sign] digits].
  std::size_t at = 0;
  std::string number;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) number += text[at++];
  int digits = 0;
  bool point = false;
  while (at < text.size() && (IsDigit(text[at]) || (text[at] == '.' && !point))) {
    if (text[at] == '.') point = true; else ++digits;
    number += text[at++];
  }
  if (digits == 0) return 0;
  if (at < text.size() && (text[at] == 'E' || text[at] == 'e' || text[at] == 'D' || text[at] == 'd')) {
    std::size_t end = at + 1;
    if (end < text.size() && (text[end] == '+' || text[end] == '-')) ++end;
    if (end < text.size() && IsDigit(text[end])) {
      while (end < text.size() && IsDigit(text[end])) ++end;
      number += 'E';
      number += text.substr(at + 1, end - at - 1);
    }
  }
  // A value beyond the single-precision range is held as the largest one of its sign.
  const double value = std::strtod(number.c_str(), nullptr);
  if (std::fabs(value) > FLT_MAX) return value < 0 ? -FLT_MAX : FLT_MAX;
  return static_cast<float>(value);
}

std::optional<float> ReadStateNumber(TextFile& file) {
  while (!file.AtEnd() && file.PeekByte() == ' ') file.TakeByte();
  // Blanks after the last line end are the end of the data, not a number still to come.
  if (file.AtEnd()) return std::nullopt;

  std::string text;
  while (!file.AtEnd()) {
    const char c = file.TakeByte();
    if (c == ',') return LeadingNumber(text);
    if (c == '\r') {
      if (!file.AtEnd() && file.PeekByte() == '\n') file.TakeByte();
      return LeadingNumber(text);
    }
    if (c == ' ') break;
    if (c != '\0') text += c;
  }
  TakeSeparatorAfterBlank(file);
  return LeadingNumber(text);
}

std::size_t ReadStateNumbers(RunContext& context, TextFile& file) {
  // One number per entry; the numbers after the last entry are not read.
  std::size_t read = 0;
  for (ScreenEntry& entry : context.entries) {
    const std::optional<float> number = ReadStateNumber(file);
    if (!number) break;
    entry.lastVariant = *number;
    ++read;
  }
  return read;
}

void LoadStateFile(RunContext& context) {
  context.stateFileName = InProgramDir(context, context.stateFileName);
  ProbedFile probed = FileProbe(context.drives, context.stateFileName, kStateFileLimit);
  if (probed.empty) {
    // An empty file goes; a missing one (a link that names nothing among them) was only looked for.
    probed.file.Close();
    if (probed.present) skorvel::DeleteFile(context.drives, context.stateFileName);
    return;
  }
  ReadStateNumbers(context, probed.file);
  probed.file.Close();
}

std::string StateFileBytes(const RunContext& context) {
  std::string bytes;
  for (const ScreenEntry& entry : context.entries) {
    const float variant = entry.lastVariant;
    if (!(variant < 0)) bytes += ' ';
    bytes += NumberText(variant);
    bytes += " \r\n";
  }
  return bytes;
}

void SaveStateFile(const RunContext& context) {
  dos::ReplaceFile(context.drives, context.stateFileName, StateFileBytes(context));
}

}  // namespace skorvel
