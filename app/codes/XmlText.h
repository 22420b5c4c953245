#pragma once

#include <QString>

#include <cstdint>
#include <span>
#include <string>

namespace codes {

// The document as text: UTF-8 when it starts with a byte-order mark or declares UTF-8, the
// writer's 8-bit code page when it declares no encoding. Throws DataPacketError otherwise.
QString XmlDocumentText(std::span<const std::uint8_t> bytes);

std::string Windows1252FromQString(const QString& text);

}  // namespace codes
