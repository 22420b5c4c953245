/*
 * Feeds damaged, random and deliberately oversized packets to the reader, which may answer in two
 * ways: a packet or a DataPacketError. The sample packets come from the test writer and from the
 * fixtures, so both forms and long change logs are covered. Further tests go through the local
 * file, where a refusal must turn into empty codes, and on Linux check that no file descriptor
 * stays open.
 */
#include "app/codes/CashRegisterCodes.h"
#include "app/codes/DataPacket.h"
#include "app/codes/LocalDataFile.h"
#include "tests/codes/PacketWriter.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <random>

namespace codes {
namespace {

using test::Kind;
using Bytes = std::vector<std::uint8_t>;

const std::filesystem::path kFixtures = VEK_CDS_FIXTURES;

// The fields mix fixed-size, length-prefixed and memo values, and the second row has a NULL memo,
// so damage can hit different kinds of length and flag. The change log is in groups of three: 2,
// 1, 8 makes row 2 the newer version of row 1.
const test::Packet kPacket{
    {{"N", Kind::Integer},
     {"CDFILIAL", Kind::String, 4},
     {"M", Kind::Memo},
     {"CDCAIXA", Kind::WideString, 3}},
    {{5, {"1", "0001", "x", "001"}, {}}, {12, {"2", "0002", std::nullopt, "002"}, {}}},
    {1, 0, 4, 2, 1, 8}};

std::vector<Bytes> SamplePackets() {
  std::vector<Bytes> packets = {test::BinaryPacket(kPacket),
                                test::XmlPacket(kPacket, test::XmlEncoding::Utf8),
                                test::XmlPacket(kPacket, test::XmlEncoding::EightBit)};
  for (const char* name :
       {"country-changelog.cds", "country-changelog.xml", "customer.cds", "Products.cds"}) {
    const std::optional<Bytes> bytes = ReadWholeFile(kFixtures / name);
    // A fixture that cannot be read throws here, so the sample set cannot shrink unnoticed.
    packets.push_back(bytes.value());
  }
  return packets;
}

// Either a packet or a DataPacketError; anything else (or a crash) is a fault.
bool ReadsOrRefuses(const Bytes& bytes) {
  try {
    // The packet itself is dropped; what counts is how the call ends. Another exception type
    // passes through the handler below and fails the test.
    ReadDataPacket(bytes);
    return true;
  } catch (const DataPacketError&) {
    return false;
  }
}

TEST(HostileBytes, EveryTruncationIsRefused) {
  for (const Bytes& packet : SamplePackets()) {
    // The whole packet must be readable first, or the refusals below would prove nothing about the
    // cut.
    ASSERT_TRUE(ReadsOrRefuses(packet));
    // Lengths run from 0 to size - 1, so the empty input is included and the complete packet is
    // not.
    for (std::size_t length = 0; length < packet.size(); ++length) {
      const Bytes cut(packet.begin(), packet.begin() + static_cast<std::ptrdiff_t>(length));
      EXPECT_THROW(ReadDataPacket(cut), DataPacketError)
          << "cut at " << length << " of " << packet.size();
    }
  }
}

TEST(HostileBytes, TruncatedLocalFileGivesEmptyCodes) {
  Bytes packet = test::BinaryPacket(kPacket);
  // The byte removed belongs to the last value of the last row, so header, columns and first row
  // are still intact when the reader runs out of data.
  packet.pop_back();
  TemporaryFolder folder;
  folder.Write(kLocalDataFileName, packet);
  const CashRegisterCodes codes = TakeCashRegisterCodes("", folder.Path());
  EXPECT_EQ(codes.CdFilial, "");
  EXPECT_EQ(codes.CdCaixa, "");
}

TEST(HostileBytes, ChangedBytesNeverReadOutside) {
  // A fixed seed makes a failing change repeatable.
  std::mt19937 random(20240601);
  for (const Bytes& packet : SamplePackets()) {
    for (std::size_t position = 0; position < packet.size(); ++position) {
      Bytes changed = packet;
      changed[position] = static_cast<std::uint8_t>(random());
      // The answer is ignored because a changed byte, for instance inside a text, may well leave a
      // readable packet.
      ReadsOrRefuses(changed);
      // 0xFF is tried at each position as well, since it makes a length or count byte as large as
      // it can be.
      changed[position] = 0xFF;
      ReadsOrRefuses(changed);
    }
  }
}

TEST(HostileBytes, RandomBytesAreNotADataPacket) {
  std::mt19937 random(7);
  const Bytes magic = {0x96, 0x19, 0xE0, 0xBD};
  for (int round = 0; round < 3000; ++round) {
    // Sizes run from 0 to 299. By round % 3 the bytes stay random, start with the binary magic, or
    // start with '<', so that the binary and XML readers are both entered.
    Bytes bytes(random() % 300);
    for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(random());
    if (round % 3 == 1 && bytes.size() >= 4)
      std::copy(magic.begin(), magic.end(), bytes.begin());  // past the magic, into the header
    if (round % 3 == 2 && !bytes.empty()) bytes[0] = '<';
    ReadsOrRefuses(bytes);
  }
  // These inputs, unlike the random ones, must be refused: no data, foreign content, text after
  // the root element, and a declared encoding that the bytes do not have.
  for (const char* text :
       {"", "MZ\x90", "<html><body/></html>", "<?xml version=\"1.0\"?><DATAPACKET/>trailing",
        "<?xml version=\"1.0\" encoding=\"UTF-16\"?><DATAPACKET/>"}) {
    const std::string_view view(text);
    EXPECT_THROW(ReadDataPacket(Bytes(view.begin(), view.end())), DataPacketError) << text;
  }
}

TEST(HostileBytes, XmlEntitiesNeitherReachOutsideNorExpandWithoutEnd) {
  const std::string packet =
      "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS><FIELD attrname=\"CDFILIAL\" "
      "fieldtype=\"string\"/>"
      "</FIELDS></METADATA><ROWDATA><ROW CDFILIAL=\"&e9;\"/></ROWDATA></DATAPACKET>";
  // Ten to the ninth copies of ten digits, and an entity that names a file of this machine.
  std::string laughs = "<!ENTITY e0 \"0123456789\">";
  for (int level = 1; level <= 9; ++level) {
    std::string body;
    for (int copy = 0; copy < 10; ++copy) body += "&e" + std::to_string(level - 1) + ";";
    laughs += "<!ENTITY e" + std::to_string(level) + " \"" + body + "\">";
  }
  const std::string outside = "<!ENTITY e9 SYSTEM \"file:///etc/hostname\">";
  // Places the given declarations in the document's internal DTD. All three callers define e9, the
  // entity that the row's CDFILIAL attribute refers to.
  const auto withEntities = [&](const std::string& entities) {
    const std::string xml =
        "<?xml version=\"1.0\"?><!DOCTYPE DATAPACKET [" + entities + "]>" + packet;
    return Bytes(xml.begin(), xml.end());
  };
  // A small harmless entity is expanded, so the two refusals below come from what the entities do
  // and not from the presence of a DTD.
  EXPECT_EQ(FieldText(ReadDataPacket(withEntities("<!ENTITY e9 \"0003\">")), "CDFILIAL"),
            std::optional<std::string>("0003"));
  EXPECT_THROW(ReadDataPacket(withEntities(laughs)), DataPacketError);
  EXPECT_THROW(ReadDataPacket(withEntities(outside)), DataPacketError);
}

TEST(HostileBytes, HugeCountsAreRefusedWithoutAllocating) {
  // Header claiming 65535 columns and 4 billion rows; an array property claiming 4 billion
  // elements.
  Bytes columns = {0x96, 0x19, 0xE0, 0xBD, 1,    0,    0, 0, 24, 0, 0, 0,
                   0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0,  0, 0, 0};
  // The data ends with the 24-byte header, so not even the first claimed column is there.
  EXPECT_THROW(ReadDataPacket(columns), DataPacketError);
  Bytes rows = {0x96, 0x19, 0xE0, 0xBD, 1, 0, 0, 0, 24, 0, 0, 0, 0, 0,
                0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 0,  0, 0, 0, 0, 0};
  // With no columns, four bytes follow the header. A row takes at least its status byte, so the
  // claimed rows cannot fit.
  EXPECT_THROW(ReadDataPacket(rows), DataPacketError);
  Bytes property = {0x96, 0x19, 0xE0, 0xBD, 1,    0,    0,    0,    24,   0,    0,    0,
                    0,    0,    0,    0,    0,    0,    1,    0,    0,    0,    0,    0,
                    1,    0,    1,    'C',  0x04, 0x00, 0x82, 0x00, 0xFF, 0xFF, 0xFF, 0xFF};
  // The property has the same type word as the writer's CHANGE_LOG, with four bytes per element,
  // and the data ends right after its count.
  EXPECT_THROW(ReadDataPacket(property), DataPacketError);
}

#ifdef __linux__
// The count includes the descriptor that the directory iterator itself holds open. It is there in
// each count, so comparing two counts cancels it.
std::size_t OpenDescriptors() {
  return static_cast<std::size_t>(std::distance(
      std::filesystem::directory_iterator("/proc/self/fd"), std::filesystem::directory_iterator()));
}

TEST(LocalDataFile, ClosedOnEveryPath) {
  TemporaryFolder folder;
  Bytes truncated = test::BinaryPacket(kPacket);
  truncated.resize(truncated.size() / 2);
  const std::vector<std::filesystem::path> files = {kFixtures / "Products.cds",
                                                    kFixtures / "customer.xml",
                                                    folder.Write("truncated.cds", truncated),
                                                    folder.Write("text.cds", Bytes{'h', 'i'}),
                                                    folder.Write("empty.cds", Bytes{}),
                                                    folder.Path(),
                                                    folder.Path() / "missing.cds"};
  // Taken after the files are written, so that it covers the loads alone. The list mixes readable
  // packets, refused content, a directory and a missing file.
  const std::size_t before = OpenDescriptors();
  for (const std::filesystem::path& file : files) {
    LoadDataPacketFile(file);
    EXPECT_EQ(OpenDescriptors(), before) << file;
  }
  EXPECT_FALSE(ReadWholeFile(kFixtures / "Products.cds", 100));  // larger than allowed
  EXPECT_EQ(OpenDescriptors(), before);
}
#endif

}  // namespace
}  // namespace codes
