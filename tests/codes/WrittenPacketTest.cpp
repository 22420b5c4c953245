/*
 * Checks that the cash register codes come out of a data packet the same whatever form it was
 * stored in. The tests describe packets as plain data, let the packet writer turn them into bytes,
 * and either parse these with ReadDataPacket or store them as the local data file of a temporary
 * folder for TakeCashRegisterCodes to find. Cases that both forms can express run through all of
 * kForms, while type words, length prefixes and unchanged marks are tested in binary only. The
 * last test brings its own XML text instead of using the writer.
 */
#include "app/codes/CashRegisterCodes.h"
#include "app/codes/DataPacket.h"
#include "tests/codes/PacketWriter.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <functional>

namespace codes {
namespace {

using test::Field;
using test::Kind;
using test::Packet;
using test::Row;
using Bytes = std::vector<std::uint8_t>;

const Field kBranch{"CDFILIAL", Kind::String, 4};
const Field kCashRegister{"CDCAIXA", Kind::String, 3};

struct Form {
  const char* Name;
  std::function<Bytes(const Packet&)> Write;
};

// The lambdas bring two writers with different parameters to one signature, so a test can loop
// over the forms. A case run through this table must not use Kind::Raw or unchanged marks, which
// only the binary form can hold.
const Form kForms[] = {
    {"binary", [](const Packet& p) { return test::BinaryPacket(p); }},
    {"XML UTF-8", [](const Packet& p) { return test::XmlPacket(p, test::XmlEncoding::Utf8); }},
    {"XML 8-bit", [](const Packet& p) { return test::XmlPacket(p, test::XmlEncoding::EightBit); }},
    {"XML byte-order mark",
     [](const Packet& p) { return test::XmlPacket(p, test::XmlEncoding::Utf8WithByteOrderMark); }},
};

// Data holds UTF-8 texts, but Branch and CashRegister are the expected Windows-1252 bytes. An
// empty string is expected for a NULL value, an empty text and a missing field alike.
struct PacketCase {
  const char* Name;
  Packet Data;
  std::string Branch;
  std::string CashRegister;
};

// Row 1 hidden, rows 2 and 3 shown; the link repeated many times, then the last one.
Packet RelinkedPacket(const std::vector<std::uint32_t>& repeated,
                      const std::vector<std::uint32_t>& last) {
  Packet packet{{kBranch, kCashRegister},
                {{1, {"0001", "001"}, {}}, {0, {"0002", "002"}, {}}, {8, {"0003", "003"}, {}}},
                {}};
  // The log grows to 3001 triples, and the last one must decide. With {3, 1, 8} last, row 3
  // replaces row 1 and gives 0003; with {3, 3, 8} last, row 3 replaces nothing, row 1 stays hidden
  // and row 2 gives 0002.
  for (int copy = 0; copy < 3000; ++copy)
    packet.ChangeLog.insert(packet.ChangeLog.end(), repeated.begin(), repeated.end());
  packet.ChangeLog.insert(packet.ChangeLog.end(), last.begin(), last.end());
  return packet;
}

// Change log rows count from 1, and 0 means no old row. In {1, 0, 4, 2, 0, 4, 3, 1, 8} the third
// triple says that row 3 replaces row 1, so the first record is read from row 3 and gives 0009. In
// the loop case rows 1 and 2 replace each other; following the links must still end, and gives row
// 1. The accented case turns the UTF-8 bytes C3 A3 into E3 and E2 82 AC into 80; its literals are
// split because a following 1 would be read as part of the hex escape.
std::vector<PacketCase> Cases() {
  return {
      {"one record", {{kBranch, kCashRegister}, {{0, {"0003", "001"}, {}}}, {}}, "0003", "001"},
      {"several records give the first",
       {{kBranch, kCashRegister},
        {{0, {"0003", "001"}, {}}, {0, {"0004", "002"}, {}}, {0, {"0005", "003"}, {}}},
        {}},
       "0003",
       "001"},
      {"change log: the current version of the first row",
       {{kBranch, kCashRegister},
        {{5, {"0001", "001"}, {}}, {4, {"0002", "002"}, {}}, {12, {"0009", "009"}, {}}},
        {1, 0, 4, 2, 0, 4, 3, 1, 8}},
       "0009",
       "009"},
      {"change log: a deleted first row",
       {{kBranch, kCashRegister},
        {{6, {"0001", "001"}, {}}, {4, {"0002", "002"}, {}}},
        {1, 0, 4, 2, 0, 2}},
       "0002",
       "002"},
      {"change log: a link to a row beyond the last is ignored",
       {{kBranch, kCashRegister}, {{0, {"0001", "001"}, {}}, {0, {"0002", "002"}, {}}}, {1, 9, 8}},
       "0001",
       "001"},
      {"change log: a later link of the same row wins", RelinkedPacket({3, 3, 8}, {3, 1, 8}),
       "0003", "003"},
      {"change log: a later link of a row to itself undoes the earlier ones",
       RelinkedPacket({3, 1, 8}, {3, 3, 8}), "0002", "002"},
      {"change log: a loop in a damaged log",
       {{kBranch, kCashRegister},
        {{8, {"0001", "001"}, {}}, {8, {"0002", "002"}, {}}},
        {1, 2, 8, 2, 1, 8}},
       "0001",
       "001"},
      {"NULL CDCAIXA",
       {{kBranch, kCashRegister}, {{0, {"0003", std::nullopt}, {}}}, {}},
       "0003",
       ""},
      {"empty texts", {{kBranch, kCashRegister}, {{0, {"", ""}, {}}}, {}}, "", ""},
      {"no CDCAIXA field keeps the branch", {{kBranch}, {{0, {"0003"}, {}}}, {}}, "0003", ""},
      {"no CDFILIAL field gives nothing", {{kCashRegister}, {{0, {"001"}, {}}}, {}}, "", ""},
      {"no records", {{kBranch, kCashRegister}, {}, {}}, "", ""},
      {"fields of other kinds before and between, names in any case",
       {{{"ID", Kind::Integer},
         {"Price", Kind::Float},
         {"Note", Kind::Memo},
         {"CdFilial", Kind::String, 4},
         {"Notes", Kind::Memo},
         {"cdcaixa", Kind::String, 3}},
        {{0, {"-7", "12.5", "line 1\r\nline 2 <&>\"", "0003", std::nullopt, "001"}, {}}},
        {}},
       "0003",
       "001"},
      {"fixed and wide strings, accented values",
       {{{"CDFILIAL", Kind::FixedString, 6}, {"CDCAIXA", Kind::WideString, 4}},
        {{0,
          {"S\xC3\xA3o",
           "\xE2\x82\xAC"
           "1"},
          {}}},
        {}},
       "S\xE3o",
       "\x80"
       "1"},
  };
}

TEST(DataPacket, WrittenPacketsGiveTheCodesInEveryForm) {
  for (const PacketCase& c : Cases()) {
    for (const Form& form : kForms) {
      // A new folder for each case and form, so a file left by the previous form can't answer for
      // this one.
      TemporaryFolder folder;
      folder.Write(kLocalDataFileName, form.Write(c.Data));
      const CashRegisterCodes codes = TakeCashRegisterCodes("", folder.Path());
      EXPECT_EQ(codes.CdFilial, c.Branch) << c.Name << ", " << form.Name;
      EXPECT_EQ(codes.CdCaixa, c.CashRegister) << c.Name << ", " << form.Name;
    }
  }
}

TEST(DataPacket, FieldListAndNullMarks) {
  const Packet packet{
      {{"A", Kind::Integer}, kBranch, {"Z", Kind::Float}}, {{0, {"1", std::nullopt, "2"}, {}}}, {}};
  for (const Form& form : kForms) {
    const DataPacket read = ReadDataPacket(form.Write(packet));
    // The checks below index Fields, so a wrong count has to end the test here.
    ASSERT_EQ(read.Fields.size(), 3U) << form.Name;
    EXPECT_EQ(read.Fields[1].Name, "CDFILIAL");
    // An integer field counts as text, a float field doesn't.
    EXPECT_TRUE(read.Fields[0].IsText);
    EXPECT_FALSE(read.Fields[2].IsText);
    ASSERT_TRUE(read.HasRecord);
    EXPECT_EQ(read.FirstRecord[0], std::optional<std::string>("1")) << form.Name;
    EXPECT_EQ(read.FirstRecord[1], std::nullopt) << form.Name;
    // FirstRecord keeps NULL as nullopt, but FieldText turns it into an empty text and keeps
    // nullopt for a field the packet doesn't have. The lower-case name must find CDFILIAL too.
    EXPECT_EQ(FieldText(read, "cdfilial"), std::optional<std::string>("")) << form.Name;
    EXPECT_EQ(FieldText(read, "CDCAIXA"), std::nullopt) << form.Name;
  }
}

CashRegisterCodes CodesOfFile(const Bytes& bytes) {
  TemporaryFolder folder;
  folder.Write(kLocalDataFileName, bytes);
  return TakeCashRegisterCodes("", folder.Path());
}

// Builds the string from a range rather than a C string, so zero bytes survive: Raw({3, 0}) is two
// bytes long. Values must fit in one byte.
std::string Raw(std::initializer_list<unsigned> bytes) {
  return std::string(bytes.begin(), bytes.end());
}

TEST(DataPacket, FieldsOfEveryKindAreSteppedOverByTheirTypeWord) {
  // Filled with 4s: a reader that steps too few or too many bytes takes a wrong length for
  // CDFILIAL.
  const auto fours = [](std::size_t count) { return std::string(count, '\x04'); };
  // Data is exactly what the field occupies in the row, prefix included, low byte first: {5, 0, 0,
  // 0} announces the five bytes after it. The low half of the type word isn't always the size:
  // both BCD kinds take 18 bytes and the single takes 8 although its word ends in 4. In the blob
  // that wasn't fetched the prefix has its top bit set and no data follows, so its 4 must not be
  // skipped as a length.
  const struct {
    const char* Kind;
    std::uint32_t TypeWord;
    std::string Data;
  } kinds[] = {
      {"1-byte integer", 0x00010001, fours(1)},
      {"8-byte unsigned", 0x00020008, fours(8)},
      {"boolean", 0x00030002, fours(2)},
      {"float", 0x00040008, fours(8)},
      {"BCD, whatever its size", 0x00050022, fours(18)},
      {"FMTBCD, whatever its size", 0x00120008, fours(18)},
      {"date", 0x00060004, fours(4)},
      {"time", 0x00070004, fours(4)},
      {"date-time", 0x00080008, fours(8)},
      {"fixed 8-bit string", 0x00090005, fours(5)},
      {"8-bit string, 2-byte prefix", 0x00490002, Raw({3, 0}) + fours(3)},
      {"UTF-16 string, prefix counts bytes", 0x004A0002, Raw({4, 0}) + fours(4)},
      {"fixed bytes", 0x000B0003, fours(3)},
      {"blob, 4-byte prefix", 0x004B0004, Raw({5, 0, 0, 0}) + fours(5)},
      {"blob not fetched", 0x004B0004, Raw({4, 0, 0, 0x80})},
      {"SQL timestamp", 0x00110010, fours(16)},
      {"single", 0x001B0004, fours(8)},
      {"timestamp with offset", 0x00240014, fours(20)},
  };
  for (const auto& kind : kinds) {
    const Packet packet{{{"OTHER", Kind::Raw, 0, kind.TypeWord}, kBranch, kCashRegister},
                        {{0, {kind.Data, "0003", "001"}, {}}},
                        {}};
    // The two code fields come after OTHER, so they are read correctly only if OTHER was stepped
    // over by its exact size.
    const CashRegisterCodes codes = CodesOfFile(test::BinaryPacket(packet));
    EXPECT_EQ(codes.CdFilial, "0003") << kind.Kind;
    EXPECT_EQ(codes.CdCaixa, "001") << kind.Kind;
  }
}

TEST(DataPacket, BinaryLayoutsOfTheCodeFields) {
  const test::Property lcid{"LCID", 0x00010004, Raw({0x16, 0x04, 0, 0})};
  // An array value starts with a 4-byte element count: here 2, then the 2-byte elements 1 and 2,
  // eight bytes in all. The 2 in the type word is the size of one element, not of the value.
  const test::Property order{"DEFAULT_ORDER", 0x00820002, Raw({2, 0, 0, 0, 1, 0, 2, 0})};
  // Raw fields let a case choose the type word of a code field and write its length prefix by
  // hand.
  const auto field = [](const char* name, std::uint32_t typeWord,
                        std::vector<test::Property> properties = {}) {
    return Field{name, Kind::Raw, 0, typeWord, std::move(properties)};
  };
  struct LayoutCase {
    const char* Name;
    Packet Data;
    std::string Branch;
    std::string CashRegister;
  };
  Packet padded{{kBranch, kCashRegister}, {{0, {"0003", "001"}, {}}}, {}};
  // The header becomes 24 + 8 = 32 bytes long and gives no row offset, so the reader has to find
  // the rows by walking to the end of the metadata.
  padded.HeaderPadding = 8;
  padded.WithFirstRowOffset = false;
  Packet withProperties{{field("CDFILIAL", 0x00490001, {lcid, order}), kCashRegister},
                        {{0, {Raw({4}) + "0003", "001"}, {}}},
                        {}};
  // The array comes first here and last in the field's own properties, so a wrongly skipped array
  // also spoils what follows it in both places.
  withProperties.Properties = {order, lcid};
  // For variable strings the low half of the type word is the size of the prefix; for fixed ones
  // it is the width, so 0x00090006 takes the six bytes of "0003  " and gives 0003. The UTF-16
  // prefix counts bytes: 6 stands for three characters.
  const LayoutCase cases[] = {
      {"2- and 4-byte length prefixes",
       {{field("CDFILIAL", 0x00490002), field("CDCAIXA", 0x00490004)},
        {{0, {Raw({4, 0}) + "0003", Raw({3, 0, 0, 0}) + "001"}, {}}},
        {}},
       "0003",
       "001"},
      {"fixed width: trailing blanks and NULs dropped",
       {{field("CDFILIAL", 0x00090006), field("CDCAIXA", 0x00090004)},
        {{0, {"0003  ", Raw({'0', '1', 0, 0})}, {}}},
        {}},
       "0003",
       "01"},
      {"variable width keeps trailing blanks",
       {{kBranch, kCashRegister}, {{0, {"03  ", "1 "}, {}}}, {}},
       "03  ",
       "1 "},
      {"UTF-16 with a 1-byte prefix",
       {{field("CDFILIAL", 0x004A0001), kCashRegister},
        {{0, {Raw({6, 'S', 0, 0xE3, 0, 'o', 0}), "001"}, {}}},
        {}},
       "S\xE3o",
       "001"},
      {"header longer than 24 bytes, rows right after the metadata", padded, "0003", "001"},
      {"field and dataset properties, arrays among them", withProperties, "0003", "001"},
  };
  for (const LayoutCase& c : cases) {
    const CashRegisterCodes codes = CodesOfFile(test::BinaryPacket(c.Data));
    EXPECT_EQ(codes.CdFilial, c.Branch) << c.Name;
    EXPECT_EQ(codes.CdCaixa, c.CashRegister) << c.Name;
  }
}

TEST(DataPacket, UnchangedFieldKeepsTheValueOfTheVersionItReplaces) {
  Packet packet{{kBranch, kCashRegister},
                {{5, {"0001", "001"}, {}}, {12, {std::nullopt, "007"}, {1}}},
                {1, 0, 4, 2, 1, 8}};
  // Replaces the set from the initialiser, so that only field 0, CDFILIAL, is marked. Row 2
  // replaces row 1 and stores no branch; the reader must go back to row 1 for 0001 and still take
  // 007 from row 2, not treat the missing branch as NULL.
  packet.Rows[1].Unchanged = {0};
  const DataPacket read = ReadDataPacket(test::BinaryPacket(packet));
  EXPECT_EQ(FieldText(read, "CDFILIAL"), std::optional<std::string>("0001"));
  EXPECT_EQ(FieldText(read, "CDCAIXA"), std::optional<std::string>("007"));
}

// The bytes C7 E3 aren't valid UTF-8, so a reader falling back on XML's default encoding would
// reject or change them. The value is found through attrname F_1 but asked for by its fieldname.
// &#013; is decimal and gives a carriage return, and the five resulting bytes are kept whole
// although WIDTH says 4.
TEST(DataPacket, XmlWithoutEncodingDeclarationCarriesEightBitValues) {
  const std::string xml =
      "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
      "<FIELD attrname=\"F_1\" fieldname=\"CDFILIAL\" fieldtype=\"string\" WIDTH=\"4\"/>"
      "</FIELDS><PARAMS/></METADATA><ROWDATA><ROW "
      "F_1=\"\xC7\xE3o&#013;&apos;\"/></ROWDATA></DATAPACKET>";
  const DataPacket read = ReadDataPacket(Bytes(xml.begin(), xml.end()));
  EXPECT_EQ(FieldText(read, "CDFILIAL"), std::optional<std::string>("\xC7\xE3o\r'"));
}

}  // namespace
}  // namespace codes
