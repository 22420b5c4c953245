/*
 * Reads stored packets from the fixture folder and checks them from three sides: the binary and
 * XML forms against each other, chosen fields against known values, and the code lookup against
 * packets that lack its fields. The first two tests call the packet loader directly, while the
 * last goes through the local file as the application code does.
 */
#include "app/codes/CashRegisterCodes.h"
#include "app/codes/LocalDataFile.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace codes {
namespace {

// Data packets saved by the client-data-set engine itself.
const std::filesystem::path kFixtures = VEK_CDS_FIXTURES;

TEST(EngineFixtures, BothFormsGiveTheSameFieldsAndFirstRecord) {
  for (const char* name : {"nextcust", "industry", "employee", "customer", "country-changelog"}) {
    const std::optional<DataPacket> binary =
        LoadDataPacketFile(kFixtures / (std::string(name) + ".cds"));
    const std::optional<DataPacket> xml =
        LoadDataPacketFile(kFixtures / (std::string(name) + ".xml"));
    // Stops the test here, since the lines below dereference both packets.
    ASSERT_TRUE(binary && xml) << name;
    // The loop below indexes both field lists by the binary one's size, so differing sizes must
    // end the test first.
    ASSERT_EQ(binary->Fields.size(), xml->Fields.size()) << name;
    for (std::size_t index = 0; index < binary->Fields.size(); ++index) {
      EXPECT_EQ(binary->Fields[index].Name, xml->Fields[index].Name) << name;
      EXPECT_EQ(binary->Fields[index].IsText, xml->Fields[index].IsText)
          << name << " " << binary->Fields[index].Name;
    }
    ASSERT_TRUE(binary->HasRecord && xml->HasRecord) << name;
    EXPECT_EQ(binary->FirstRecord, xml->FirstRecord) << name;
  }
}

TEST(EngineFixtures, FirstRecordValues) {
  struct Expected {
    const char* File;
    const char* Field;
    const char* Text;
  };
  // Each entry names one field of the first record still shown, which need not be the first row
  // stored.
  const Expected expected[] = {
      {"industry.cds", "IND_CODE", "3579"},
      {"industry.xml", "LONG_NAME", "Computer Software"},
      {"employee.cds", "LastName", "Nelson"},
      {"employee.xml", "PhoneExt", "250"},
      {"customer.cds", "Addr2", "Suite 103"},
      {"customer.xml", "Company", "Kauai Dive Shoppe"},
      {"nextcust.cds", "NewCust", ""},  // a float does not read as text
      // Stored row 1 is superseded by row 19, which holds the four-line memo.
      {"country-changelog.cds", "Text",
       "This is memo line 1\r\nThis is memo line 2\r\nThis is memo line 3\r\nThis is memo line "
       "4\r\n"},
      {"country-changelog.xml", "Name", "Argentina"},
      // A long change log of inserts, edits and deletes: the first chain still shown starts at row
      // 197.
      {"Products.cds", "ProductName", "DiegoE"},
      {"Products.cds", "Code", "10"},
      {"Products.cds", "MinimalStock", "1000"},
  };
  for (const Expected& e : expected) {
    const std::optional<DataPacket> packet = LoadDataPacketFile(kFixtures / e.File);
    ASSERT_TRUE(packet) << e.File;
    // The comparison is with a filled optional, so the empty text expected for NewCust means that
    // the field was found and gave "", not that no value came back.
    EXPECT_EQ(FieldText(*packet, e.Field), std::optional<std::string>(e.Text))
        << e.File << " " << e.Field;
  }
}

TEST(EngineFixtures, PacketsWithoutTheFieldsGiveEmptyCodes) {
  for (const auto& entry : std::filesystem::directory_iterator(kFixtures)) {
    if (entry.path().extension() != ".cds" && entry.path().extension() != ".xml") continue;
    TemporaryFolder folder;
    // Both extensions are copied to the same file name, so the name cannot tell the reader which
    // form it gets; the content has to.
    std::filesystem::copy_file(entry.path(), folder.Path() / kLocalDataFileName);
    const CashRegisterCodes codes = TakeCashRegisterCodes("", folder.Path());
    EXPECT_EQ(codes.CdFilial, "") << entry.path();
    EXPECT_EQ(codes.CdCaixa, "") << entry.path();
  }
}

}  // namespace
}  // namespace codes
