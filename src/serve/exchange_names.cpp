// SKORVEL<node>.REQ and .REP: the node character is a letter or a digit, as SKORVEL.COM takes it.
#include "serve/exchange_names.h"

namespace skorvel::serve {
namespace {

constexpr std::string_view kBase = "SKORVEL";
constexpr std::string_view kRequestExtension = ".REQ";
constexpr std::string_view kAnswerExtension = ".REP";

// Plain ASCII ranges, so the locale has no say and lower-case letters are refused.
bool IsNodeCharacter(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'); }

// The node of BASE[node]EXTENSION, or nothing.
std::optional<std::string> NodeOf(std::string_view fileName, std::string_view extension) {
  // The length test keeps the subtraction below from wrapping around. SKORVEL.REQ has 11
  // characters, 7 + 4, which leaves an empty node; SKORVEL2.REQ has 12 and leaves "2".
  if (fileName.size() < kBase.size() + extension.size() || !fileName.starts_with(kBase) ||
      !fileName.ends_with(extension))
    return std::nullopt;
  const std::string_view node = fileName.substr(kBase.size(), fileName.size() - kBase.size() - extension.size());
  if (node.size() > 1) return std::nullopt;
  if (node.size() == 1 && !IsNodeCharacter(node[0])) return std::nullopt;
  return std::string(node);
}

}  // namespace

std::optional<std::string> NodeOfRequest(std::string_view fileName) { return NodeOf(fileName, kRequestExtension); }
std::optional<std::string> NodeOfAnswer(std::string_view fileName) { return NodeOf(fileName, kAnswerExtension); }

bool IsAnswerOrWorkFile(std::string_view fileName) {
  if (NodeOf(fileName, kAnswerExtension)) return true;
  if (!fileName.starts_with('.')) return false;
  // .SKORVEL2.REQ.taken loses its dot here and its ending in the loop; the SKORVEL2.REQ that
  // remains is then checked like any request name. Either ending is accepted with either
  // extension.
  fileName.remove_prefix(1);
  for (const std::string_view ending : {".taken", ".new"}) {
    if (!fileName.ends_with(ending)) continue;
    const std::string_view name = fileName.substr(0, fileName.size() - ending.size());
    if (NodeOf(name, kRequestExtension) || NodeOf(name, kAnswerExtension)) return true;
  }
  return false;
}

// The node is not checked here. Only an empty one, a digit or an upper-case letter gives a name
// that NodeOfRequest reads back.
std::string RequestName(const std::string& node) { return std::string(kBase) + node + std::string(kRequestExtension); }
std::string AnswerName(const std::string& node) { return std::string(kBase) + node + std::string(kAnswerExtension); }
std::string TakenRequestName(const std::string& node) { return "." + RequestName(node) + ".taken"; }
std::string AnswerWorkName(const std::string& node) { return "." + AnswerName(node) + ".new"; }
// .SKORVEL.SRV.new has neither the request nor the answer extension inside, so IsAnswerOrWorkFile
// is false for it.
std::string ServiceFileWorkName() { return "." + std::string(kServiceFileName) + ".new"; }

}  // namespace skorvel::serve
