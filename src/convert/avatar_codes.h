// The bytes of Avatar level 0 that the writer and the reader share.
#pragma once

namespace skorvel::convert::avatar {

inline constexpr char kClearScreen = '\x0c';  // ^L: clear, cursor home, attribute 3
inline constexpr char kRepeat = '\x19';       // ^Y glyph count
inline constexpr char kCommand = '\x16';      // ^V and one of these:
inline constexpr char kAttribute = '\x01';    //   attribute byte (blink off)
inline constexpr char kBlink = '\x02';
inline constexpr char kUp = '\x03';
inline constexpr char kDown = '\x04';
inline constexpr char kLeft = '\x05';
inline constexpr char kRight = '\x06';
inline constexpr char kClearToEnd = '\x07';
inline constexpr char kPosition = '\x08';     //   row, column (1-based)
inline constexpr unsigned char kAttributeAfterClear = 0x03;
inline constexpr int kTerminalRows = 25;
/// Ctrl-Z ends a text file for the programs that show one, a BBS among them: the writer puts
/// it in no count, and in no attribute where another shows the same.
inline constexpr unsigned char kEndOfText = 0x1a;

}  // namespace skorvel::convert::avatar
