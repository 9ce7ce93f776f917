// The names of the files SKORVEL.COM and skorvel-serve exchange in SKORVEL's directory.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace skorvel::serve {

/// The node of a request's file name: "2" for SKORVEL2.REQ, "" for SKORVEL.REQ; nothing for any
/// other name. Only the upper-case names that SKORVEL.COM writes count (DOS stores names so).
std::optional<std::string> NodeOfRequest(std::string_view fileName);

/// The node of an answer's file name: "2" for SKORVEL2.REP; nothing for any other name.
std::optional<std::string> NodeOfAnswer(std::string_view fileName);

/// An answer begins with its request's number (request.h) and one of these marks.
inline constexpr char kTakenMark = '-';     // the run goes on
inline constexpr char kAnsweredMark = '+';  // the report follows

/// True for an answer's name, SKORVEL2.REP or SKORVEL.REP, and for the files skorvel-serve
/// makes on the way to one (a taken request, an answer being written).
bool IsAnswerOrWorkFile(std::string_view fileName);

std::string RequestName(const std::string& node);  // SKORVEL2.REQ
std::string AnswerName(const std::string& node);   // SKORVEL2.REP
/// A request once skorvel-serve has taken it, so that the next request of the node is a new file.
std::string TakenRequestName(const std::string& node);  // .SKORVEL2.REQ.taken
/// An answer while it is written; renamed onto AnswerName once whole.
std::string AnswerWorkName(const std::string& node);  // .SKORVEL2.REP.new

/// The service's own file in the directory it watches, from its first start on: SKORVEL.COM
/// opens it by name to know that it stands where a service looks. Its text says whether the
/// service runs, for the sysop; SKORVEL.COM reads none of it.
inline constexpr const char* kServiceFileName = "SKORVEL.SRV";
std::string ServiceFileWorkName();  // .SKORVEL.SRV.new

}  // namespace skorvel::serve
