/*
 * Checks how the two codes are taken from an argument string or, when that string is empty, from
 * the local data file in a folder. Each file-based test builds its own temporary folder, writes or
 * withholds the file there, and passes the folder's path in, so the tests share no state. The
 * splitter behind the argument is also tested directly, because it tells refused input from empty
 * fields, which the codes alone cannot show.
 */
#include "app/codes/CashRegisterCodes.h"
#include "app/codes/SplitParameters.h"
#include "tests/codes/PacketWriter.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace codes {
namespace {

using test::Field;
using test::Kind;
using test::Packet;

Packet BranchPacket(const std::string& branch, const std::string& cashRegister) {
  return Packet{{{"CDFILIAL", Kind::String, 4}, {"CDCAIXA", Kind::String, 3}},
                {{0, {branch, cashRegister}, {}}},
                {}};
}

struct ArgumentCase {
  std::string Argument;
  std::string Branch;
  std::string CashRegister;
};

TEST(TakeCashRegisterCodes, ArgumentGivesTheCodesAndTheLocalFileIsNotRead) {
  // The local file holds other codes: none of these arguments may reach it.
  TemporaryFolder folder;
  // The file is valid and holds 0003 and 001, so a fallback to it would show up in the cases that
  // expect empty codes.
  folder.Write(kLocalDataFileName, test::BinaryPacket(BranchPacket("0003", "001")));

  // An underscore ends a field rather than separating two. "0001_002" therefore leaves 002 unended
  // and the whole argument is refused, giving two empty codes, while "0001_" is one complete
  // field. Spaces are kept as they are.
  const ArgumentCase cases[] = {
      {"0001_002_", "0001", "002"},
      {"0001_002_X_Y_", "0001", "002"},
      {"_002_", "", "002"},
      {"0001__", "0001", ""},
      {"0001_", "0001", ""},
      {"0001_ 02_", "0001", " 02"},
      {"0001_002", "", ""},
      {"0001", "", ""},
      {"_", "", ""},
      {"f1_f2_f3_f4_f5_f6_f7_f8_f9_f10_", "f1", "f2"},
      {"f1_f2_f3_f4_f5_f6_f7_f8_f9_f10_f11_", "", ""},
  };
  for (const ArgumentCase& c : cases) {
    const CashRegisterCodes codes = TakeCashRegisterCodes(c.Argument, folder.Path());
    EXPECT_EQ(codes.CdFilial, c.Branch) << c.Argument;
    EXPECT_EQ(codes.CdCaixa, c.CashRegister) << c.Argument;
  }
}

TEST(SplitParameters, FillsOneSlotPerFieldAndRefusesAnEleventh) {
  ParameterSlots slots;
  ASSERT_TRUE(SplitParameters("a_b__d_e_f_g_h_i_j_", slots));
  EXPECT_EQ(slots, (ParameterSlots{"a", "b", "", "d", "e", "f", "g", "h", "i", "j"}));

  ParameterSlots eleven;
  EXPECT_FALSE(SplitParameters("1_2_3_4_5_6_7_8_9_10_11_", eleven));
  ParameterSlots unterminated;
  EXPECT_FALSE(SplitParameters("1_2", unterminated));
  ParameterSlots empty;
  EXPECT_TRUE(SplitParameters("", empty));
  EXPECT_EQ(empty, ParameterSlots{});
}

TEST(TakeCashRegisterCodes, WithoutArgumentTheLocalFileGivesTheCodes) {
  TemporaryFolder folder;
  EXPECT_EQ(TakeCashRegisterCodes("", folder.Path()).CdFilial, "");  // no file: empty, no error

  Packet packet = BranchPacket("0003", "001");
  // A second record with different codes proves that the first one is taken, not the last.
  packet.Rows.push_back({0, {"0004", "002"}, {}});
  folder.Write(kLocalDataFileName, test::XmlPacket(packet, test::XmlEncoding::Utf8));
  const CashRegisterCodes codes = TakeCashRegisterCodes("", folder.Path());
  EXPECT_EQ(codes.CdFilial, "0003");
  EXPECT_EQ(codes.CdCaixa, "001");
}

TEST(TakeCashRegisterCodes, UnreadableLocalFileGivesEmptyCodes) {
  TemporaryFolder folder;
  // A directory under the file's name exists but cannot be read as a file, which is a different
  // path from a missing file.
  std::filesystem::create_directory(folder.Path() / kLocalDataFileName);
  const CashRegisterCodes codes = TakeCashRegisterCodes("", folder.Path());
  EXPECT_EQ(codes.CdFilial, "");
  EXPECT_EQ(codes.CdCaixa, "");
}

}  // namespace
}  // namespace codes
