// dos/SKORVEL.COM is dos/SKORVEL.ASM assembled, byte for byte, so that a build needs no assembler;
// it stays small and calls DOS only through functions that DOS 3.3 has.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>

#include "support/needed_tool.h"
#include "support/program.h"
#include "support/temp_drive.h"

namespace skorvel::testing {
namespace {

const std::string kSource = SourceDir() + "/dos/SKORVEL.ASM";
const std::string kProgram = SourceDir() + "/dos/SKORVEL.COM";

TEST(DosProgram, TheCommittedBytesAreTheSourceAssembled) {
  const std::string nasm = NeededTool("nasm", "nasm");
  if (nasm.empty()) return;
  const TempDrive out;
  const ProgramResult assembled =
      RunProgram(nasm, {{"-f", "bin", "-o", out.Path("SKORVEL.COM"), kSource}, {}, out.Root(), ""});
  ASSERT_EQ(assembled.status, 0) << assembled.err;
  EXPECT_EQ(out.Read("SKORVEL.COM"), ReadHostFile(kProgram).value_or(""))
      << "assemble it again: nasm -f bin -o dos/SKORVEL.COM dos/SKORVEL.ASM";
}

TEST(DosProgram, IsSmallAndCallsOnlyDos33Functions) {
  EXPECT_LT(ReadHostFile(kProgram).value_or(std::string(4096, 'x')).size(), 1024u);
  // Every interrupt is INT 21h, and every function put into AH is one DOS 3.3 has.
  const std::set<std::string> dos33 = {"19", "2C", "3C", "3D", "3E", "3F", "40", "41", "47", "4C"};
  std::istringstream source(ReadHostFile(kSource).value_or(""));
  // Each INT 21h follows the MOV that sets its function in AH (or AX) in the source.
  int interrupts = 0;
  std::string function;
  for (std::string line; std::getline(source, line);) {
    std::istringstream words(line.substr(0, line.find(';')));
    std::string instruction, operands;
    words >> instruction;
    std::getline(words, operands);
    operands.erase(std::remove(operands.begin(), operands.end(), ' '), operands.end());
    if (instruction == "mov" && operands.starts_with("ah,")) function = operands.substr(3);
    if (instruction == "mov" && operands.starts_with("ax,") && operands.size() == 8) function = operands.substr(3, 2) + "h";
    if (instruction != "int") continue;
    ++interrupts;
    EXPECT_EQ(operands, "21h") << line;
    EXPECT_TRUE(function.size() == 3 && dos33.count(function.substr(0, 2)) == 1) << "function " << function;
    function.clear();
  }
  EXPECT_GT(interrupts, 0);
}

}  // namespace
}  // namespace skorvel::testing
