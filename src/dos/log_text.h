// Outside text (a site name, a message, a request's tail) made safe to stand in a log line.
#pragma once

#include <string>
#include <string_view>

namespace dos {

/// Appends `text` to `line` with every byte that a terminal could take as a command written as
/// an escape: a tab, CR and LF as `\t`, `\r` and `\n`, any other control character, DEL and
/// the C1 codes (128 to 159) as `\xHH`. So a log line shows what the text held, stays one line
/// whatever it holds, and `tail -f` on a terminal shows every line of it and nothing forged.
void AppendLogText(std::string& line, std::string_view text);

/// The text as AppendLogText writes it.
std::string LogText(std::string_view text);

}  // namespace dos
