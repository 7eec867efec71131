/*
 * Converts between XML property lists and trees of QVariant. Reading goes through one Reader,
 * whose value() picks a scalar or a container by element name and recurses for containers; a
 * failure at any depth comes back as an empty optional and discards the whole tree. Writing
 * mirrors this with writeValue(), which picks the element by the type held. The file functions
 * wrap these two, and saving goes through a temporary file that takes the old one's place on
 * commit.
 */
#include "PropertyList.h"

#include "ObjectValue.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <charconv>

namespace PropertyList {

namespace {

// Deeper nesting than this is refused rather than risking the stack.
constexpr int MaxDepth = 256;

// Walks the stream forward once, so a Reader serves a single document. Each successful value()
// leaves the stream at the end element of what it read; the next nextStart() then finds either a
// sibling or the end of the container.
class Reader {
public:
    explicit Reader(const QByteArray &data) : m_xml(data) {}

    std::optional<QVariant> document()
    {
        // The first step must land on plist and the second on the root value; an empty plist meets
        // its end element instead and gives none.
        if (!nextStart() || m_xml.name() != u"plist" || !nextStart())
            return std::nullopt;
        std::optional<QVariant> root = value(0);
        // A true or false element returns its value without checking the stream, so an error met
        // while skipping it is caught here.
        if (m_xml.hasError())
            return std::nullopt;
        return root;
    }

private:
    // Moves to the next start element; false at an end element or an error.
    bool nextStart()
    {
        // Text, comments and declarations between elements are passed over. False can mean a
        // closed container or broken input, which is why the container loops check hasError()
        // afterwards.
        while (!m_xml.atEnd()) {
            switch (m_xml.readNext()) {
            case QXmlStreamReader::StartElement:
                return true;
            case QXmlStreamReader::EndElement:
            case QXmlStreamReader::Invalid:
                return false;
            default:
                break;
            }
        }
        return false;
    }

    // Reads the value whose start element is current, up to its end element.
    std::optional<QVariant> value(int depth)
    {
        // The root is at depth 0, so values up to depth 256 are read, and one at 257 fails the
        // whole document.
        if (depth > MaxDepth)
            return std::nullopt;
        const QStringView name = m_xml.name();
        if (name == u"dict")
            return dictionary(depth);
        if (name == u"array")
            return array(depth);
        if (name == u"true" || name == u"false") {
            const bool truth = name == u"true";
            // The end element must be consumed even for an empty tag, or the enclosing container
            // would take it for its own end and stop early.
            m_xml.skipCurrentElement();
            return QVariant(truth);
        }
        // The name is a view into the reader's data, so it is copied before reading the text moves
        // the stream on.
        const QString tag = name.toString();
        const QString text = m_xml.readElementText();
        // An element nested inside a scalar counts as an error here.
        if (m_xml.hasError())
            return std::nullopt;
        return scalar(tag, text);
    }

    static std::optional<QVariant> scalar(const QString &tag, const QString &text)
    {
        if (tag == u"string")
            return QVariant(text);
        if (tag == u"integer") {
            bool ok = false;
            // Text that is no number, or one beyond 64 signed bits, is refused instead of becoming
            // 0 or wrapping.
            const qint64 number = text.trimmed().toLongLong(&ok);
            return ok ? std::optional<QVariant>(QVariant(number)) : std::nullopt;
        }
        if (tag == u"real")
            return real(text.trimmed());
        if (tag == u"date") {
            QDateTime date = QDateTime::fromString(text.trimmed(), Qt::ISODate);
            return date.isValid() ? std::optional<QVariant>(QVariant(date)) : std::nullopt;
        }
        // Decoding skips characters outside the base64 alphabet, so line breaks and indentation in
        // the element do no harm.
        if (tag == u"data")
            return QVariant(QByteArray::fromBase64(text.toLatin1()));
        return std::nullopt;
    }

    static std::optional<QVariant> real(const QString &text)
    {
        const QByteArray bytes = text.toLatin1();
        double number = 0;
        // std::from_chars ignores the locale and stops at the first character it can't use, so the
        // end must be checked too: "1.5x" would otherwise read as 1.5. A leading plus sign is
        // refused.
        const auto result = std::from_chars(bytes.constData(), bytes.constData() + bytes.size(), number);
        if (result.ec != std::errc() || result.ptr != bytes.constData() + bytes.size())
            return std::nullopt;
        return QVariant(number);
    }

    std::optional<QVariant> dictionary(int depth)
    {
        QVariantMap map;
        while (nextStart()) {
            if (m_xml.name() != u"key")
                return std::nullopt;
            const QString key = m_xml.readElementText();
            // Reached with no start element when a key has no value after it, and also when
            // reading the key itself failed.
            if (!nextStart())
                return std::nullopt;
            std::optional<QVariant> item = value(depth + 1);
            if (!item)
                return std::nullopt;
            // A repeated key keeps its last value. The map sorts by key, so the file's order is
            // not kept.
            map.insert(key, *item);
        }
        return m_xml.hasError() ? std::nullopt : std::optional<QVariant>(QVariant(map));
    }

    std::optional<QVariant> array(int depth)
    {
        QVariantList list;
        while (nextStart()) {
            std::optional<QVariant> item = value(depth + 1);
            if (!item)
                return std::nullopt;
            list.append(*item);
        }
        return m_xml.hasError() ? std::nullopt : std::optional<QVariant>(QVariant(list));
    }

    QXmlStreamReader m_xml;
};

// Declared ahead because containers and values write each other recursively.
void writeValue(QXmlStreamWriter &xml, const QVariant &value);

void writeDictionary(QXmlStreamWriter &xml, const QVariantMap &map)
{
    xml.writeStartElement(QStringLiteral("dict"));
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        // Skipped before the key is written, since a key without a value would make the dictionary
        // unreadable to Reader.
        if (!it.value().isValid() || it.value().typeId() == QMetaType::Nullptr)
            continue;
        xml.writeTextElement(QStringLiteral("key"), it.key());
        writeValue(xml, it.value());
    }
    xml.writeEndElement();
}

void writeArray(QXmlStreamWriter &xml, const QVariantList &list)
{
    xml.writeStartElement(QStringLiteral("array"));
    // Absent items are not skipped as in a dictionary: they fall to the default case and become
    // empty strings, which keeps the later items at their positions.
    for (const QVariant &item : list)
        writeValue(xml, item);
    xml.writeEndElement();
}

void writeValue(QXmlStreamWriter &xml, const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QVariantMap:
        writeDictionary(xml, value.toMap());
        break;
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
        writeArray(xml, value.toList());
        break;
    case QMetaType::Bool:
        xml.writeEmptyElement(value.toBool() ? QStringLiteral("true") : QStringLiteral("false"));
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
        xml.writeTextElement(QStringLiteral("integer"), QString::number(value.toLongLong()));
        break;
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
        xml.writeTextElement(QStringLiteral("integer"), QString::number(value.toULongLong()));
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        xml.writeTextElement(QStringLiteral("real"), ObjectValue::description(value));
        break;
    case QMetaType::QDateTime:
        // Written in UTC to whole seconds: 09:00:00 at +09:00 becomes 00:00:00Z, and milliseconds
        // are dropped.
        xml.writeTextElement(QStringLiteral("date"),
                             value.toDateTime().toUTC().toString(Qt::ISODate));
        break;
    case QMetaType::QByteArray:
        xml.writeTextElement(QStringLiteral("data"), QString::fromLatin1(value.toByteArray().toBase64()));
        break;
    default:
        xml.writeTextElement(QStringLiteral("string"), value.toString());
        break;
    }
}

} // namespace

std::optional<QVariant> fromData(const QByteArray &data)
{
    return Reader(data).document();
}

QByteArray toData(const QVariant &root)
{
    QByteArray data;
    QXmlStreamWriter xml(&data);
    xml.setAutoFormatting(true);
    // A negative indent means tabs, here one per level.
    xml.setAutoFormattingIndent(-1);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("plist"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
    writeValue(xml, root);
    xml.writeEndElement();
    xml.writeEndDocument();
    return data;
}

std::optional<QVariant> readFile(const QString &path)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return fromData(file.readAll());
}

bool writeFile(const QVariant &root, const QString &path)
{
    // A link at the path is replaced, never followed.
    if (QFileInfo(path).isSymLink() && !QFile::remove(path))
        return false;
    // QSaveFile resolves a link and writes to its target, so the link has to be gone by now.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(toData(root));
    // A failed write makes commit() return false and leaves the old file in place, so the result
    // of write() needs no check of its own.
    return file.commit();
}

} // namespace PropertyList
