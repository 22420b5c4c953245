#include "app/codes/XmlDataPacket.h"

#include "app/codes/ChangeLogChains.h"
#include "app/codes/XmlText.h"

#include <QHash>
#include <QXmlStreamReader>

#include <algorithm>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>

namespace codes {
namespace {

struct XmlField {
  QString AttributeName;  // names the field's attribute in every ROW
  std::string Name;
  bool IsText = false;
};

struct XmlMetadata {
  std::vector<XmlField> Fields;
  std::vector<std::uint32_t> ChangeLog;
};

// Called with each ROW's attributes in order, the fields read so far at hand; false ends the
// reading.
using RowVisitor = std::function<bool(const QXmlStreamAttributes& attributes)>;

bool ReadsAsText(const QString& fieldType, const QString& subtype) {
  constexpr std::u16string_view kTextTypes[] = {u"string", u"string.uni", u"i1",  u"i2",  u"i4",
                                                u"i8",     u"ui1",        u"ui2", u"ui4", u"ui8"};
  if (std::ranges::any_of(kTextTypes,
                          [&](std::u16string_view type) { return fieldType == QStringView(type); }))
    return true;
  return fieldType == u"bin.hex" && (subtype == u"Text" || subtype == u"WideText");
}

XmlField ReadField(QXmlStreamReader& xml) {
  const QXmlStreamAttributes attributes = xml.attributes();
  XmlField field;
  field.AttributeName = attributes.value(QLatin1String("attrname")).toString();
  if (field.AttributeName.isEmpty()) throw DataPacketError("FIELD without attrname");
  const QString realName = attributes.hasAttribute(QLatin1String("fieldname"))
                               ? attributes.value(QLatin1String("fieldname")).toString()
                               : field.AttributeName;
  field.Name = Windows1252FromQString(realName);
  const QString fieldType = attributes.value(QLatin1String("fieldtype")).toString();
  if (fieldType == u"nested") throw DataPacketError("nested fields are not read");
  field.IsText = ReadsAsText(fieldType, attributes.value(QLatin1String("SUBTYPE")).toString());
  xml.skipCurrentElement();
  return field;
}

std::vector<std::uint32_t> ChangeLogNumbers(const QString& text) {
  std::vector<std::uint32_t> numbers;
  for (const QStringView word : QStringView(text).split(u' ', Qt::SkipEmptyParts)) {
    bool ok = false;
    const uint number = word.trimmed().toUInt(&ok);
    if (!ok) throw DataPacketError("malformed CHANGE_LOG");
    numbers.push_back(number);
  }
  return numbers;
}

void ReadMetadata(QXmlStreamReader& xml, XmlMetadata& packet) {
  while (xml.readNextStartElement()) {
    if (xml.name() == u"FIELDS") {
      while (xml.readNextStartElement()) {
        if (xml.name() == u"FIELD")
          packet.Fields.push_back(ReadField(xml));
        else
          xml.skipCurrentElement();
      }
    } else if (xml.name() == u"PARAMS") {
      const QXmlStreamAttributes attributes = xml.attributes();
      if (attributes.hasAttribute(QLatin1String("CHANGE_LOG")))
        packet.ChangeLog =
            ChangeLogNumbers(attributes.value(QLatin1String("CHANGE_LOG")).toString());
      xml.skipCurrentElement();
    } else {
      xml.skipCurrentElement();
    }
  }
}

std::uint8_t RowState(const QXmlStreamAttributes& attributes) {
  if (!attributes.hasAttribute(QLatin1String("RowState"))) return 0;
  bool ok = false;
  const uint state = attributes.value(QLatin1String("RowState")).toUInt(&ok);
  if (!ok || state > 0xFF) throw DataPacketError("malformed RowState");
  return static_cast<std::uint8_t>(state);
}

// False when the visitor ended the reading.
bool ReadRows(QXmlStreamReader& xml, const RowVisitor& onRow) {
  while (xml.readNextStartElement()) {
    if (xml.name() != u"ROW") {
      xml.skipCurrentElement();
      continue;
    }
    if (!onRow(xml.attributes())) return false;
    xml.skipCurrentElement();  // nested rows belong to nested fields
  }
  return true;
}

// Reads the metadata into metadata as it comes and hands every ROW to onRow. Throws when the
// document is malformed, unless onRow ended the reading before the fault.
void ReadDocument(const QString& text, XmlMetadata& metadata, const RowVisitor& onRow) {
  QXmlStreamReader xml(text);
  if (!xml.readNextStartElement() || xml.name() != u"DATAPACKET")
    throw DataPacketError("not an XML data packet");
  bool hasMetadata = false;
  while (xml.readNextStartElement()) {
    if (xml.name() == u"METADATA") {
      hasMetadata = true;
      ReadMetadata(xml, metadata);
    } else if (xml.name() == u"ROWDATA") {
      if (!ReadRows(xml, onRow)) return;
    } else {
      xml.skipCurrentElement();
    }
  }
  while (!xml.atEnd()) xml.readNext();  // whatever follows must be well-formed too
  if (xml.hasError())
    throw DataPacketError("malformed XML data packet: " + xml.errorString().toStdString());
  if (!hasMetadata) throw DataPacketError("XML data packet without METADATA");
}

// The fields by the name of their attribute in a ROW; of two fields of the same name, the first.
class FieldsByAttribute {
 public:
  // Fields added since the last call are indexed, and only they, so that metadata between rows
  // costs once for each field.
  const QHash<QString, std::size_t>& For(const std::vector<XmlField>& fields) {
    for (; indexed_ < fields.size(); ++indexed_) {
      if (!fieldOfAttribute_.contains(fields[indexed_].AttributeName))
        fieldOfAttribute_.insert(fields[indexed_].AttributeName, indexed_);
    }
    return fieldOfAttribute_;
  }

 private:
  QHash<QString, std::size_t> fieldOfAttribute_;
  std::size_t indexed_ = 0;
};

// The values of a ROW's text fields that the row holds, by the fields known when the row came.
using RowTexts = std::vector<std::pair<std::size_t, std::string>>;

RowTexts TextsOfAttributes(const QXmlStreamAttributes& attributes,
                           const std::vector<XmlField>& fields, FieldsByAttribute& index) {
  const QHash<QString, std::size_t>& fieldOfAttribute = index.For(fields);
  RowTexts texts;
  for (const QXmlStreamAttribute& attribute : attributes) {
    const auto found = fieldOfAttribute.constFind(attribute.qualifiedName().toString());
    if (found != fieldOfAttribute.constEnd() && fields[*found].IsText)
      texts.emplace_back(*found, Windows1252FromQString(attribute.value().toString()));
  }
  return texts;
}

// One value for each field, none where the row holds none; of an attribute given twice, the last.
std::vector<std::optional<std::string>> RecordTexts(RowTexts texts, std::size_t fieldCount) {
  std::vector<std::optional<std::string>> record(fieldCount);
  for (auto& [field, text] : texts) record[field] = std::move(text);
  return record;
}

// The values of the row that looks first while the rows go by, judged by the change log read
// before them: the first record, unless the log names rows beyond the last or comes after rows.
// A row costs what its attributes hold, however many fields the packet has.
class LikelyFirstRecord {
 public:
  void Offer(std::size_t row, std::uint8_t status, const QXmlStreamAttributes& attributes,
             const XmlMetadata& metadata) {
    if (!chooser_) chooser_.emplace(ChainsOfLog(metadata.ChangeLog, UINT32_MAX));
    if (chooser_->Offer(row, status)) texts_ = TextsOfAttributes(attributes, metadata.Fields, index_);
  }

  std::optional<std::size_t> Row() const { return chooser_ ? chooser_->Row() : std::nullopt; }
  RowTexts& Texts() { return texts_; }

 private:
  std::optional<FirstRecordChooser> chooser_;
  FieldsByAttribute index_;
  RowTexts texts_;
};

// The values of the given row, read again from the start of the document.
RowTexts TextsOfRow(const QString& text, std::size_t wanted) {
  XmlMetadata fieldsSoFar;
  FieldsByAttribute index;
  RowTexts texts;
  std::size_t row = 0;
  ReadDocument(text, fieldsSoFar, [&](const QXmlStreamAttributes& attributes) {
    if (row++ != wanted) return true;
    texts = TextsOfAttributes(attributes, fieldsSoFar.Fields, index);
    return false;
  });
  return texts;
}

}  // namespace

DataPacket ReadXmlDataPacket(std::span<const std::uint8_t> bytes) {
  const QString text = XmlDocumentText(bytes);

  // One reading checks the whole document, keeps one state byte per row and takes the values of
  // the row that looks first; the document is read again only when the whole log says otherwise.
  XmlMetadata metadata;
  std::vector<std::uint8_t> statuses;
  LikelyFirstRecord likely;
  ReadDocument(text, metadata, [&](const QXmlStreamAttributes& attributes) {
    if (statuses.size() == UINT32_MAX) throw DataPacketError("too many rows");
    const std::uint8_t status = RowState(attributes);
    likely.Offer(statuses.size(), status, attributes, metadata);
    statuses.push_back(status);
    return true;
  });

  DataPacket packet;
  for (const XmlField& field : metadata.Fields) packet.Fields.push_back({field.Name, field.IsText});

  FirstRecordChooser chooser(
      ChainsOfLog(metadata.ChangeLog, static_cast<std::uint32_t>(statuses.size())));
  for (std::size_t row = 0; row < statuses.size(); ++row) chooser.Offer(row, statuses[row]);
  const std::optional<std::size_t> first = chooser.Row();
  if (!first) return packet;

  packet.HasRecord = true;
  packet.FirstRecord = RecordTexts(
      likely.Row() == first ? std::move(likely.Texts()) : TextsOfRow(text, *first),
      metadata.Fields.size());
  return packet;
}

}  // namespace codes
