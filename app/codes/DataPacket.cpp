#include "app/codes/DataPacket.h"

#include "app/codes/BinaryDataPacket.h"
#include "app/codes/XmlDataPacket.h"
#include "platform/text/TextCase.h"

#include <algorithm>

namespace codes {
namespace {

bool StartsWith(std::span<const std::uint8_t> bytes, std::initializer_list<std::uint8_t> prefix)
{
    return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin());
}

} // namespace

std::optional<std::string> FieldText(const DataPacket& packet, std::string_view fieldName)
{
    for (std::size_t index = 0; index < packet.Fields.size(); ++index) {
        if (!SameTextIgnoringCase(packet.Fields[index].Name, fieldName))
            continue;
        if (!packet.HasRecord || index >= packet.FirstRecord.size())
            return std::string();
        return packet.FirstRecord[index].value_or(std::string());
    }
    return std::nullopt;
}

DataPacket ReadDataPacket(std::span<const std::uint8_t> bytes)
{
    if (StartsWith(bytes, {0x96, 0x19, 0xE0, 0xBD}))
        return ReadBinaryDataPacket(bytes);
    if (StartsWith(bytes, {'<'}) || StartsWith(bytes, {0xEF, 0xBB, 0xBF}))
        return ReadXmlDataPacket(bytes);
    throw DataPacketError("not a data packet");
}

std::vector<std::size_t> ReplacedRows(std::size_t rowCount, std::span<const std::uint32_t> changeLog)
{
    std::vector<std::size_t> replaced(rowCount);
    for (std::size_t row = 0; row < rowCount; ++row)
        replaced[row] = row;
    for (std::size_t entry = 0; entry + 2 < changeLog.size(); entry += 3) {
        const std::uint32_t newRow = changeLog[entry];
        const std::uint32_t oldRow = changeLog[entry + 1];
        if (newRow >= 1 && newRow <= rowCount && oldRow >= 1 && oldRow <= rowCount)
            replaced[newRow - 1] = oldRow - 1;
    }
    return replaced;
}

std::optional<std::size_t> FirstRecordRow(std::span<const std::uint8_t> statuses,
                                          std::span<const std::uint32_t> changeLog)
{
    const std::size_t rowCount = statuses.size();
    const std::vector<std::size_t> replaced = ReplacedRows(rowCount, changeLog);

    // The first version of each row's chain, every row visited once; a loop in a damaged log
    // ends the chain where it closes.
    constexpr std::size_t kUnknown = static_cast<std::size_t>(-1);
    std::vector<std::size_t> chainStart(rowCount, kUnknown);
    std::vector<std::size_t> walk;
    std::vector<bool> onWalk(rowCount, false);
    for (std::size_t row = 0; row < rowCount; ++row) {
        std::size_t current = row;
        while (chainStart[current] == kUnknown && !onWalk[current] && replaced[current] != current) {
            onWalk[current] = true;
            walk.push_back(current);
            current = replaced[current];
        }
        const std::size_t start = chainStart[current] != kUnknown ? chainStart[current] : current;
        chainStart[current] = start;
        for (std::size_t visited : walk) {
            chainStart[visited] = start;
            onWalk[visited] = false;
        }
        walk.clear();
    }

    std::optional<std::size_t> first;
    for (std::size_t row = 0; row < rowCount; ++row) {
        if ((statuses[row] & 0x23) != 0)
            continue;
        if (!first || chainStart[row] < chainStart[*first])
            first = row;
    }
    return first;
}

} // namespace codes
