/*
 * Turns the bytes of an XML packet into a QString, and QString text into Windows-1252.
 * XmlDocumentText looks for a byte-order mark first, and a mark settles on UTF-8 whatever the
 * declaration says. Without one, DeclaredEncoding picks which of the two decoders runs.
 */
#include "app/codes/XmlText.h"

#include "app/codes/DataPacket.h"
#include "platform/text/Windows1252.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>

namespace codes {
namespace {

enum class XmlEncoding { Utf8, Windows1252 };

// The encoding named by the XML declaration, if the document starts with one.
XmlEncoding DeclaredEncoding(std::span<const std::uint8_t> bytes) {
  const auto* data = reinterpret_cast<const char*>(bytes.data());
  const std::string_view text(data, bytes.size());
  if (!text.starts_with("<?xml")) return XmlEncoding::Windows1252;
  const std::size_t end = text.find("?>");
  if (end == std::string_view::npos) throw DataPacketError("unterminated XML declaration");
  static const QRegularExpression encodingPattern(
      QStringLiteral("\\sencoding\\s*=\\s*[\"']([^\"']*)[\"']"));
  // Only the part before "?>" is searched, so an encoding attribute further down has no effect.
  // Latin-1 gives one character for each byte, so this step works before the real encoding is
  // known.
  const QRegularExpressionMatch match =
      encodingPattern.match(QString::fromLatin1(data, static_cast<qsizetype>(end)));
  if (!match.hasMatch()) return XmlEncoding::Windows1252;
  const QString name = match.captured(1).toLower();
  if (name == u"utf-8") return XmlEncoding::Utf8;
  // The Latin-1 names share the Windows-1252 decoder. The two encodings differ in 0x80 to 0x9F,
  // where ISO-8859-1 has control characters.
  if (name == u"windows-1252" || name == u"cp1252" || name == u"iso-8859-1" || name == u"latin1")
    return XmlEncoding::Windows1252;
  throw DataPacketError("XML packet in an unknown encoding");
}

QString TextFromUtf8(std::span<const std::uint8_t> bytes) {
  // Stateless makes a sequence cut off at the end of the input an error, where a stateful decoder
  // would wait for more bytes.
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
  // Invalid bytes do not stop the decoding, so the flag has to be read after it.
  if (decoder.hasError()) throw DataPacketError("XML packet that is not valid UTF-8");
  return text;
}

QString TextFromWindows1252(std::span<const std::uint8_t> bytes) {
  QString text;
  text.reserve(static_cast<qsizetype>(bytes.size()));
  for (std::uint8_t byte : bytes)
    text.append(QChar(static_cast<char16_t>(Windows1252CodePoint(byte))));
  return text;
}

}  // namespace

QString XmlDocumentText(std::span<const std::uint8_t> bytes) {
  constexpr std::uint8_t kByteOrderMark[] = {0xEF, 0xBB, 0xBF};
  if (bytes.size() >= 3 &&
      std::equal(std::begin(kByteOrderMark), std::end(kByteOrderMark), bytes.begin()))
    return TextFromUtf8(bytes.subspan(3));
  return DeclaredEncoding(bytes) == XmlEncoding::Utf8 ? TextFromUtf8(bytes)
                                                      : TextFromWindows1252(bytes);
}

std::string Windows1252FromQString(const QString& text) {
  // size() counts UTF-16 units, not characters, which is the length that the view needs.
  return Utf16ToWindows1252(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                                static_cast<std::size_t>(text.size())));
}

}  // namespace codes
