#include "app/codes/BinaryDataPacket.h"

#include "app/codes/BinaryFields.h"
#include "app/codes/ByteCursor.h"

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

Header ReadHeader(ByteCursor& cursor)
{
    if (cursor.U32() != kMagic)
        throw DataPacketError("not a binary data packet");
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
    if (header.HeaderSize < kHeaderSize)
        throw DataPacketError("data packet header too short");
    if ((header.Flags & kXmlPayload) != 0)
        throw DataPacketError("XML payload inside a binary packet is not read");
    return header;
}

struct StoredRow {
    std::size_t Offset = 0;
    std::uint8_t Status = 0;
};

// The texts of one stored row; a field marked unchanged keeps the value of the version it
// replaces, found by walking back the change log's chain (each version read once).
std::vector<std::optional<std::string>> RecordTexts(ByteCursor& cursor, const std::vector<BinaryColumn>& columns,
                                                    const std::vector<StoredRow>& rows,
                                                    const std::vector<std::size_t>& replaced, std::size_t row)
{
    std::vector<std::optional<std::string>> texts(columns.size());
    std::vector<std::size_t> pending;
    for (std::size_t column = 0; column < columns.size(); ++column) {
        if (ReadsAsText(columns[column]))
            pending.push_back(column);
    }
    std::vector<RowField> fields;
    for (std::size_t step = 0; step <= rows.size() && !pending.empty(); ++step) {
        cursor.Seek(rows[row].Offset);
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
        if (replaced[row] == row)
            break;
        row = replaced[row];
    }
    return texts;
}

} // namespace

DataPacket ReadBinaryDataPacket(std::span<const std::uint8_t> bytes)
{
    ByteCursor cursor(bytes);
    const Header header = ReadHeader(cursor);
    cursor.Seek(header.HeaderSize);

    std::vector<BinaryColumn> columns;
    for (std::uint16_t index = 0; index < header.ColumnCount; ++index)
        columns.push_back(ReadColumn(cursor));

    std::vector<std::uint32_t> changeLog;
    const std::uint16_t propertyCount = cursor.U16();
    for (std::uint16_t index = 0; index < propertyCount; ++index) {
        const BinaryProperty property = ReadProperty(cursor);
        if (property.Name == "CHANGE_LOG")
            changeLog = ArrayElements(property);
    }

    if ((header.Flags & kFirstRowOffsetValid) != 0) {
        if (header.FirstRowOffset < cursor.Position())
            throw DataPacketError("rows overlap the metadata");
        cursor.Seek(header.FirstRowOffset);
    }

    // Every row is read, so a packet cut short anywhere is refused as the engine refuses it.
    std::vector<StoredRow> rows;
    std::vector<std::uint8_t> statuses;
    std::vector<RowField> fields;
    for (std::uint32_t index = 0; index < header.RowCount; ++index) {
        const std::size_t offset = cursor.Position();
        const std::uint8_t status = ReadRow(cursor, columns, fields);
        rows.push_back({offset, status});
        statuses.push_back(status);
    }

    DataPacket packet;
    for (const BinaryColumn& column : columns)
        packet.Fields.push_back({column.Name, ReadsAsText(column)});

    const std::optional<std::size_t> first = FirstRecordRow(statuses, changeLog);
    if (!first)
        return packet;
    const std::vector<std::size_t> replaced = ReplacedRows(rows.size(), changeLog);
    packet.HasRecord = true;
    packet.FirstRecord = RecordTexts(cursor, columns, rows, replaced, *first);
    return packet;
}

} // namespace codes
