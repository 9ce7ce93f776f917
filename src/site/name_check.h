// The check that a name read from a sysop's file can go into a command line as it stands.
#pragma once

#include <string_view>

namespace skorvel {

/// Ends the run with "Bad file name" when `name` holds a character DOS forbids
/// in file names (a code below 32, or one of " + , ; < = > [ ] |): such a name
/// would add a redirection or a second command to the lines built from it.
/// Blanks are allowed.
void RequireFileNameCharacters(std::string_view name, std::string_view place);

/// The same for a screen's input or output name (trimmed), which names files in the
/// text directory and nowhere else: a "\", "/" or ":" would let it name a file in
/// another directory ("..\..\X", "\X", "C:X"), and a blank would split the copy
/// command's arguments ("copy ...LOGO1.ans ...WEL COME.ans"), so each ends the run too.
void RequireScreenName(std::string_view name, std::string_view place);

/// True for a name that RequireScreenName lets pass.
bool IsScreenName(std::string_view name);

}  // namespace skorvel
