#include "app/codes/DataPacket.h"
#include "tests/codes/PacketWriter.h"
#include "tests/support/AllocationPeak.h"

#include <gtest/gtest.h>

namespace codes {
namespace {

using test::Kind;
using test::Packet;

TEST(LargePacket, ManyTinyRowsCostTheReaderLittleMemoryPerRow) {
  // Deleted rows of only NULL fields (two bytes each in the binary form) before the first
  // record's original and its current version, so every row must be stepped over.
  constexpr std::uint32_t kTinyRows = 1'000'000;
  const Packet packet{{{"CDFILIAL", Kind::String, 4}, {"CDCAIXA", Kind::String, 3}},
                      {{2, {std::nullopt, std::nullopt}, {}, kTinyRows},
                       {1, {"0001", "001"}, {}},
                       {8, {"0001", "007"}, {0}}},
                      {kTinyRows + 2, kTinyRows + 1, 8}};
  const struct {
    const char* Name;
    std::vector<std::uint8_t> Bytes;
  } forms[] = {
      {"binary", test::BinaryPacket(packet)},
      {"XML", test::XmlPacket(packet, test::XmlEncoding::Utf8)},
  };
  for (const auto& form : forms) {
    const AllocationPeak peak;
    const DataPacket read = ReadDataPacket(form.Bytes);
    EXPECT_EQ(FieldText(read, "CDFILIAL"), std::optional<std::string>("0001")) << form.Name;
    EXPECT_EQ(FieldText(read, "CDCAIXA"), std::optional<std::string>("007")) << form.Name;
    // Generous: the reader keeps at most a state byte per row; keeping the rows took 40 and more.
    EXPECT_LT(peak.Bytes(), 16U * kTinyRows) << form.Name;
  }
}

TEST(LargePacket, RowAfterRowTakingTheLeadCostsWhatTheRowsHold) {
  // Every stored row replaces an older version stored later in the log's reverse order, so each
  // row in turn looks like the first record while the packet is read; the fields are many and
  // the rows hold almost nothing. Building a value for every field at each turn took the
  // square of the packet's size.
  constexpr std::uint32_t kFields = 2000;
  constexpr std::uint32_t kRows = 2000;
  Packet packet;
  for (std::uint32_t field = 0; field < kFields; ++field)
    packet.Fields.push_back({field == 1 ? "CDFILIAL" : 'F' + std::to_string(field), Kind::String, 4});
  const std::vector<std::optional<std::string>> empty(kFields);
  packet.Rows.push_back({0, empty, {}, kRows - 1});
  std::vector<std::optional<std::string>> first = empty;
  first[1] = "0001";
  packet.Rows.push_back({0, first, {}});
  packet.Rows.push_back({2, empty, {}, kRows});  // the older versions, deleted
  for (std::uint32_t row = 1; row <= kRows; ++row)
    packet.ChangeLog.insert(packet.ChangeLog.end(), {row, 2 * kRows + 1 - row, 8});

  const std::vector<std::uint8_t> bytes = test::XmlPacket(packet, test::XmlEncoding::Utf8);
  const AllocationPeak peak;
  const DataPacket read = ReadDataPacket(bytes);
  EXPECT_EQ(FieldText(read, "CDFILIAL"), std::optional<std::string>("0001"));
  EXPECT_LT(peak.AllocatedBytes(), 64U * bytes.size());
}

}  // namespace
}  // namespace codes
