#include "app/codes/BinaryDataPacket.h"

#include "app/codes/BinaryFields.h"
#include "app/codes/ByteCursor.h"
#include "app/codes/ChangeLogChains.h"

#include <algorithm>

namespace codes {
namespace {

constexpr std::uint32_t kMagic = 0xBDE01996;
constexpr std::uint32_t kHeaderSize = 24;
constexpr std::uint32_t kFirstRowOffsetValid = 0x0002;
constexpr std::uint32_t kXmlPayload = 0x8000;

struct Header {
  std::uint32_t HeaderSize = 0;
  std::uint16_t ColumnCount = 0;
  std::uint32_t RowCount = 0;
  std::uint32_t Flags = 0;
  std::uint16_t FirstRowOffset = 0;
};

Header ReadHeader(ByteCursor& cursor) {
  if (cursor.U32() != kMagic) throw DataPacketError("not a binary data packet");
  const std::uint16_t majorVersion = cursor.U16();
  if (majorVersion < 1 || majorVersion > 3)
    throw DataPacketError("data packet of an unknown version");
  cursor.U16();  // minor version
  Header header;
  header.HeaderSize = cursor.U32();
  header.ColumnCount = cursor.U16();
  header.RowCount = cursor.U32();
  header.Flags = cursor.U32();
  header.FirstRowOffset = cursor.U16();
  if (header.HeaderSize < kHeaderSize) throw DataPacketError("data packet header too short");
  if ((header.Flags & kXmlPayload) != 0)
    throw DataPacketError("XML payload inside a binary packet is not read");
  return header;
}

// The chains of the last CHANGE_LOG property, read straight from its elements.
ChangeLogChains ChainsOfProperty(const std::optional<BinaryProperty>& changeLog,
                                 std::uint32_t rowCount) {
  ChangeLogChains chains(rowCount);
  if (changeLog) {
    const std::uint32_t size = ArrayElementSize(*changeLog);
    ByteCursor elements(changeLog->Value);
    while (elements.Remaining() >= 3 * std::size_t{size}) {
      const auto newRow = static_cast<std::uint32_t>(elements.Unsigned(size));
      const auto oldRow = static_cast<std::uint32_t>(elements.Unsigned(size));
      elements.Unsigned(size);  // action
      chains.Add(newRow, oldRow);
    }
  }
  chains.Complete();
  return chains;
}

// The offsets of the given rows, found by stepping over the rows again from the first one; rows
// are not kept while the packet is first read, so a packet of many tiny rows stays small.
std::vector<std::size_t> RowOffsets(ByteCursor& cursor, const std::vector<BinaryColumn>& columns,
                                    const std::vector<std::size_t>& rows) {
  std::vector<std::size_t> wanted = rows;
  std::ranges::sort(wanted);
  wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
  std::vector<std::size_t> wantedOffsets(wanted.size());
  std::vector<RowField> fields;
  for (std::size_t row = 0, next = 0; next < wanted.size(); ++row) {
    if (row == wanted[next]) wantedOffsets[next++] = cursor.Position();
    ReadRow(cursor, columns, fields);
  }
  std::vector<std::size_t> offsets;
  for (std::size_t row : rows)
    offsets.push_back(wantedOffsets[static_cast<std::size_t>(std::ranges::lower_bound(wanted, row) -
                                                             wanted.begin())]);
  return offsets;
}

// The texts of a record from its versions, the current one first; a field marked unchanged keeps
// the value of the version it replaces.
std::vector<std::optional<std::string>> RecordTexts(
    ByteCursor& cursor, const std::vector<BinaryColumn>& columns,
    const std::vector<std::size_t>& versionOffsets) {
  std::vector<std::optional<std::string>> texts(columns.size());
  std::vector<std::size_t> pending;
  for (std::size_t column = 0; column < columns.size(); ++column) {
    if (ReadsAsText(columns[column])) pending.push_back(column);
  }
  std::vector<RowField> fields;
  for (std::size_t offset : versionOffsets) {
    if (pending.empty()) break;
    cursor.Seek(offset);
    ReadRow(cursor, columns, fields);
    std::vector<std::size_t> stillPending;
    for (std::size_t column : pending) {
      const RowField& field = fields[column];
      if (field.State == RowField::Mark::Value)
        texts[column] = FieldValueText(columns[column], field.Value);
      else if (field.State == RowField::Mark::Unchanged)
        stillPending.push_back(column);
    }
    pending = std::move(stillPending);
  }
  return texts;
}

}  // namespace

DataPacket ReadBinaryDataPacket(std::span<const std::uint8_t> bytes) {
  ByteCursor cursor(bytes);
  const Header header = ReadHeader(cursor);
  cursor.Seek(header.HeaderSize);

  std::vector<BinaryColumn> columns;
  for (std::uint16_t index = 0; index < header.ColumnCount; ++index)
    columns.push_back(ReadColumn(cursor));

  std::optional<BinaryProperty> changeLog;
  const std::uint16_t propertyCount = cursor.U16();
  for (std::uint16_t index = 0; index < propertyCount; ++index) {
    BinaryProperty property = ReadProperty(cursor);
    if (property.Name == "CHANGE_LOG") {
      ArrayElementSize(property);  // refused here, whether or not a later one replaces it
      changeLog = std::move(property);
    }
  }

  if ((header.Flags & kFirstRowOffsetValid) != 0) {
    if (header.FirstRowOffset < cursor.Position())
      throw DataPacketError("rows overlap the metadata");
    cursor.Seek(header.FirstRowOffset);
  }

  // Every row is read, so a packet cut short anywhere is refused as the engine refuses it, but
  // nothing is kept per row: the first record is chosen as the rows go by.
  const std::size_t firstRowOffset = cursor.Position();
  FirstRecordChooser chooser(ChainsOfProperty(changeLog, header.RowCount));
  std::vector<RowField> fields;
  for (std::uint32_t index = 0; index < header.RowCount; ++index)
    chooser.Offer(index, ReadRow(cursor, columns, fields));

  DataPacket packet;
  for (const BinaryColumn& column : columns)
    packet.Fields.push_back({column.Name, ReadsAsText(column)});

  const std::optional<std::size_t> first = chooser.Row();
  if (!first) return packet;
  cursor.Seek(firstRowOffset);
  const std::vector<std::size_t> versionOffsets =
      RowOffsets(cursor, columns, chooser.Chains().Versions(*first));
  packet.HasRecord = true;
  packet.FirstRecord = RecordTexts(cursor, columns, versionOffsets);
  return packet;
}

}  // namespace codes
