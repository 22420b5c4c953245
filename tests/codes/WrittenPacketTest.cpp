#include "app/codes/CashRegisterCodes.h"
#include "app/codes/DataPacket.h"
#include "tests/codes/PacketWriter.h"
#include "tests/codes/TempFolder.h"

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

const Form kForms[] = {
    {"binary", [](const Packet& p) { return test::BinaryPacket(p); }},
    {"XML UTF-8", [](const Packet& p) { return test::XmlPacket(p, test::XmlEncoding::Utf8); }},
    {"XML 8-bit", [](const Packet& p) { return test::XmlPacket(p, test::XmlEncoding::EightBit); }},
};

struct PacketCase {
    const char* Name;
    Packet Data;
    std::string Branch;
    std::string CashRegister;
};

std::vector<PacketCase> Cases()
{
    return {
        {"one record", {{kBranch, kCashRegister}, {{0, {"0003", "001"}, {}}}, {}}, "0003", "001"},
        {"several records give the first",
         {{kBranch, kCashRegister}, {{0, {"0003", "001"}, {}}, {0, {"0004", "002"}, {}}, {0, {"0005", "003"}, {}}}, {}},
         "0003", "001"},
        {"change log: the current version of the first row",
         {{kBranch, kCashRegister},
          {{5, {"0001", "001"}, {}}, {4, {"0002", "002"}, {}}, {12, {"0009", "009"}, {}}},
          {1, 0, 4, 2, 0, 4, 3, 1, 8}},
         "0009", "009"},
        {"change log: a deleted first row",
         {{kBranch, kCashRegister}, {{6, {"0001", "001"}, {}}, {4, {"0002", "002"}, {}}}, {1, 0, 4, 2, 0, 2}},
         "0002", "002"},
        {"NULL CDCAIXA", {{kBranch, kCashRegister}, {{0, {"0003", std::nullopt}, {}}}, {}}, "0003", ""},
        {"empty texts", {{kBranch, kCashRegister}, {{0, {"", ""}, {}}}, {}}, "", ""},
        {"no CDCAIXA field keeps the branch", {{kBranch}, {{0, {"0003"}, {}}}, {}}, "0003", ""},
        {"no CDFILIAL field gives nothing", {{kCashRegister}, {{0, {"001"}, {}}}, {}}, "", ""},
        {"no records", {{kBranch, kCashRegister}, {}, {}}, "", ""},
        {"fields of other kinds before and between, names in any case",
         {{{"ID", Kind::Integer}, {"Price", Kind::Float}, {"Note", Kind::Memo}, {"CdFilial", Kind::String, 4},
           {"Notes", Kind::Memo}, {"cdcaixa", Kind::String, 3}},
          {{0, {"-7", "12.5", "line 1\r\nline 2 <&>\"", "0003", std::nullopt, "001"}, {}}},
          {}},
         "0003", "001"},
        {"fixed and wide strings, accented values",
         {{{"CDFILIAL", Kind::FixedString, 6}, {"CDCAIXA", Kind::WideString, 4}}, {{0, {"S\xC3\xA3o", "\xE2\x82\xAC" "1"}, {}}}, {}},
         "S\xE3o", "\x80" "1"},
    };
}

TEST(DataPacket, WrittenPacketsGiveTheCodesInEveryForm)
{
    for (const PacketCase& c : Cases()) {
        for (const Form& form : kForms) {
            test::TempFolder folder;
            folder.Write(kLocalDataFileName, form.Write(c.Data));
            const CashRegisterCodes codes = TakeCashRegisterCodes("", folder.Path());
            EXPECT_EQ(codes.CdFilial, c.Branch) << c.Name << ", " << form.Name;
            EXPECT_EQ(codes.CdCaixa, c.CashRegister) << c.Name << ", " << form.Name;
        }
    }
}

TEST(DataPacket, FieldListAndNullMarks)
{
    const Packet packet{{{"A", Kind::Integer}, kBranch, {"Z", Kind::Float}}, {{0, {"1", std::nullopt, "2"}, {}}}, {}};
    for (const Form& form : kForms) {
        const DataPacket read = ReadDataPacket(form.Write(packet));
        ASSERT_EQ(read.Fields.size(), 3U) << form.Name;
        EXPECT_EQ(read.Fields[1].Name, "CDFILIAL");
        EXPECT_TRUE(read.Fields[0].IsText);
        EXPECT_FALSE(read.Fields[2].IsText);
        ASSERT_TRUE(read.HasRecord);
        EXPECT_EQ(read.FirstRecord[0], std::optional<std::string>("1")) << form.Name;
        EXPECT_EQ(read.FirstRecord[1], std::nullopt) << form.Name;
        EXPECT_EQ(FieldText(read, "cdfilial"), std::optional<std::string>("")) << form.Name;
        EXPECT_EQ(FieldText(read, "CDCAIXA"), std::nullopt) << form.Name;
    }
}

TEST(DataPacket, UnchangedFieldKeepsTheValueOfTheVersionItReplaces)
{
    Packet packet{{kBranch, kCashRegister}, {{5, {"0001", "001"}, {}}, {12, {std::nullopt, "007"}, {1}}}, {1, 0, 4, 2, 1, 8}};
    packet.Rows[1].Unchanged = {0};
    const DataPacket read = ReadDataPacket(test::BinaryPacket(packet));
    EXPECT_EQ(FieldText(read, "CDFILIAL"), std::optional<std::string>("0001"));
    EXPECT_EQ(FieldText(read, "CDCAIXA"), std::optional<std::string>("007"));
}

TEST(DataPacket, XmlWithoutEncodingDeclarationCarriesEightBitValues)
{
    const std::string xml = "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
                            "<FIELD attrname=\"F_1\" fieldname=\"CDFILIAL\" fieldtype=\"string\" WIDTH=\"4\"/>"
                            "</FIELDS><PARAMS/></METADATA><ROWDATA><ROW F_1=\"\xC7\xE3o&#013;&apos;\"/></ROWDATA></DATAPACKET>";
    const DataPacket read = ReadDataPacket(Bytes(xml.begin(), xml.end()));
    EXPECT_EQ(FieldText(read, "CDFILIAL"), std::optional<std::string>("\xC7\xE3o\r'"));
}

} // namespace
} // namespace codes
