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

}  // namespace
}  // namespace codes
