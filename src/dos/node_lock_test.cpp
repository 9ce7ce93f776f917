#include "dos/node_lock.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "dos/letter_case.h"

namespace dos {
namespace {

// Every control file name a command line can give (no node, and each of the 255 node
// characters): one spelling in DOS's letter case is one byte, and no two names that DOS tells
// apart share one, so that no node ever waits for another.
TEST(NodeLockByte, OneByteForEachControlFileThatDosTellsApart) {
  std::map<off_t, std::string> names;
  std::string controlFiles[257];
  controlFiles[0] = "skorvel.CTL";
  for (int node = 1; node < 256; ++node) controlFiles[node] = "skorvel" + std::string(1, static_cast<char>(node)) + ".CTL";
  controlFiles[256] = "SKORVEL.CTL";
  for (const std::string& name : controlFiles) {
    const off_t byte = NodeLockByte(name);
    EXPECT_GE(byte, 0) << name;
    EXPECT_LT(byte, off_t{1} << 62) << name;
    EXPECT_EQ(NodeLockByte(UpperLetters(name)), byte) << name;
    const auto [other, added] = names.emplace(byte, UpperLetters(name));
    if (!added) {
      EXPECT_EQ(other->second, UpperLetters(name)) << name << " shares its byte";
    }
  }
  EXPECT_EQ(names.size(), 257u - 26 - 1);  // a to z are A to Z; skorvel.CTL is SKORVEL.CTL
  EXPECT_EQ(NodeLockByte("Skorvel2.ctl"), NodeLockByte("SKORVEL2.CTL"));
  EXPECT_NE(NodeLockByte("SKORVEL2.CTL"), NodeLockByte("SKORVEL3.CTL"));
}

}  // namespace
}  // namespace dos
