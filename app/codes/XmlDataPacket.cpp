#include "app/codes/XmlDataPacket.h"

#include "app/codes/XmlText.h"

#include <QHash>
#include <QXmlStreamReader>

#include <algorithm>
#include <string_view>
#include <utility>

namespace codes {
namespace {

struct XmlField {
    QString AttributeName;  // names the field's attribute in every ROW
    std::string Name;
    bool IsText = false;
};

struct XmlRow {
    std::uint8_t Status = 0;
    std::vector<std::pair<std::size_t, QString>> Values;  // only the fields present: absent is NULL
};

struct XmlPacket {
    std::vector<XmlField> Fields;
    std::vector<std::uint32_t> ChangeLog;
    std::vector<XmlRow> Rows;
};

bool ReadsAsText(const QString& fieldType, const QString& subtype)
{
    constexpr std::u16string_view kTextTypes[] = {u"string", u"string.uni", u"i1",  u"i2",  u"i4",
                                                  u"i8",     u"ui1",        u"ui2", u"ui4", u"ui8"};
    if (std::ranges::any_of(kTextTypes, [&](std::u16string_view type) { return fieldType == QStringView(type); }))
        return true;
    return fieldType == u"bin.hex" && (subtype == u"Text" || subtype == u"WideText");
}

XmlField ReadField(QXmlStreamReader& xml)
{
    const QXmlStreamAttributes attributes = xml.attributes();
    XmlField field;
    field.AttributeName = attributes.value(QLatin1String("attrname")).toString();
    if (field.AttributeName.isEmpty())
        throw DataPacketError("FIELD without attrname");
    const QString realName = attributes.hasAttribute(QLatin1String("fieldname"))
                                 ? attributes.value(QLatin1String("fieldname")).toString()
                                 : field.AttributeName;
    field.Name = Windows1252FromQString(realName);
    const QString fieldType = attributes.value(QLatin1String("fieldtype")).toString();
    if (fieldType == u"nested")
        throw DataPacketError("nested fields are not read");
    field.IsText = ReadsAsText(fieldType, attributes.value(QLatin1String("SUBTYPE")).toString());
    xml.skipCurrentElement();
    return field;
}

std::vector<std::uint32_t> ChangeLogNumbers(const QString& text)
{
    std::vector<std::uint32_t> numbers;
    for (const QStringView word : QStringView(text).split(u' ', Qt::SkipEmptyParts)) {
        bool ok = false;
        const uint number = word.trimmed().toUInt(&ok);
        if (!ok)
            throw DataPacketError("malformed CHANGE_LOG");
        numbers.push_back(number);
    }
    return numbers;
}

void ReadMetadata(QXmlStreamReader& xml, XmlPacket& packet)
{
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
                packet.ChangeLog = ChangeLogNumbers(attributes.value(QLatin1String("CHANGE_LOG")).toString());
            xml.skipCurrentElement();
        } else {
            xml.skipCurrentElement();
        }
    }
}

std::uint8_t RowState(const QXmlStreamAttributes& attributes)
{
    if (!attributes.hasAttribute(QLatin1String("RowState")))
        return 0;
    bool ok = false;
    const uint state = attributes.value(QLatin1String("RowState")).toUInt(&ok);
    if (!ok || state > 0xFF)
        throw DataPacketError("malformed RowState");
    return static_cast<std::uint8_t>(state);
}

void ReadRows(QXmlStreamReader& xml, XmlPacket& packet)
{
    QHash<QString, std::size_t> fieldOfAttribute;
    for (std::size_t index = packet.Fields.size(); index > 0; --index)
        fieldOfAttribute.insert(packet.Fields[index - 1].AttributeName, index - 1);

    while (xml.readNextStartElement()) {
        if (xml.name() != u"ROW") {
            xml.skipCurrentElement();
            continue;
        }
        const QXmlStreamAttributes attributes = xml.attributes();
        XmlRow row;
        row.Status = RowState(attributes);
        for (const QXmlStreamAttribute& attribute : attributes) {
            const auto found = fieldOfAttribute.constFind(attribute.qualifiedName().toString());
            if (found != fieldOfAttribute.constEnd() && packet.Fields[*found].IsText)
                row.Values.emplace_back(*found, attribute.value().toString());
        }
        packet.Rows.push_back(std::move(row));
        xml.skipCurrentElement();  // nested rows belong to nested fields
    }
}

XmlPacket ReadDocument(const QString& text)
{
    QXmlStreamReader xml(text);
    XmlPacket packet;
    if (!xml.readNextStartElement() || xml.name() != u"DATAPACKET")
        throw DataPacketError("not an XML data packet");
    bool hasMetadata = false;
    while (xml.readNextStartElement()) {
        if (xml.name() == u"METADATA") {
            hasMetadata = true;
            ReadMetadata(xml, packet);
        } else if (xml.name() == u"ROWDATA") {
            ReadRows(xml, packet);
        } else {
            xml.skipCurrentElement();
        }
    }
    while (!xml.atEnd())
        xml.readNext();  // whatever follows must be well-formed too
    if (xml.hasError())
        throw DataPacketError("malformed XML data packet: " + xml.errorString().toStdString());
    if (!hasMetadata)
        throw DataPacketError("XML data packet without METADATA");
    return packet;
}

} // namespace

DataPacket ReadXmlDataPacket(std::span<const std::uint8_t> bytes)
{
    const XmlPacket xmlPacket = ReadDocument(XmlDocumentText(bytes));

    DataPacket packet;
    for (const XmlField& field : xmlPacket.Fields)
        packet.Fields.push_back({field.Name, field.IsText});

    std::vector<std::uint8_t> statuses;
    statuses.reserve(xmlPacket.Rows.size());
    for (const XmlRow& row : xmlPacket.Rows)
        statuses.push_back(row.Status);
    const std::optional<std::size_t> first = FirstRecordRow(statuses, xmlPacket.ChangeLog);
    if (!first)
        return packet;

    packet.HasRecord = true;
    packet.FirstRecord.assign(xmlPacket.Fields.size(), std::nullopt);
    for (const auto& [field, value] : xmlPacket.Rows[*first].Values)
        packet.FirstRecord[field] = Windows1252FromQString(value);
    return packet;
}

} // namespace codes
