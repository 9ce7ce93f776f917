// Which names in SKORVEL's directory are requests, and of which node, and which are answers.
#include "serve/exchange_names.h"

#include <gtest/gtest.h>

namespace skorvel::serve {
namespace {

TEST(ExchangeNames, RequestsAreTheUpperCaseNamesOfOneNodeOrNone) {
  struct Case {
    const char* name;
    std::optional<std::string> node;
  };
  // An empty node and no node are different results: SKORVEL.REQ belongs to the node "", while
  // nullopt means the name is no request at all.
  const Case cases[] = {
      {"SKORVEL2.REQ", "2"}, {"SKORVEL.REQ", ""},     {"SKORVELA.REQ", "A"},   {"skorvel2.req", std::nullopt},
      {"SKORVEL2.REP", std::nullopt},                 {"SKORVEL22.REQ", std::nullopt},
      {"SKORVEL_.REQ", std::nullopt},                 {".SKORVEL2.REQ.taken", std::nullopt},
      {"SKORVEL2.CTL", std::nullopt},                 {"SKORV.REQ", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(NodeOfRequest(c.name), c.node) << c.name;
}

TEST(ExchangeNames, AnswersAndWorkFilesAreTheServicesOwnOnly) {
  struct Case {
    const char* name;
    bool own;
  };
  // SKORVEL2.REQ must be false, or RemoveLeftovers would delete a request still waiting.
  // .SKORVEL2.NUM.new has the dot and the ending of a work file but the wrong extension between
  // them.
  const Case cases[] = {
      {"SKORVEL2.REP", true},         {"SKORVEL.REP", true},   {".SKORVEL2.REP.new", true},
      {".SKORVEL2.REQ.taken", true},  {"SKORVEL2.REQ", false}, {"SKORVEL2.NUM", false},
      {"skorvel2.CTL", false},        {"SKORVEL.COM", false},  {".SKORVEL2.NUM.new", false},
      {".skorvel-WELCOME2.ANS+4711.tmp", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsAnswerOrWorkFile(c.name), c.own) << c.name;
  // The builders must give the spellings that the readers above accept, with and without a node
  // character.
  EXPECT_EQ(RequestName("2"), "SKORVEL2.REQ");
  EXPECT_EQ(AnswerName(""), "SKORVEL.REP");
}

}  // namespace
}  // namespace skorvel::serve
