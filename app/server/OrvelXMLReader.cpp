#include "OrvelXMLReader.h"

#include "OrvelServerError.h"

#include <QList>
#include <QXmlStreamReader>

namespace {

const QString TextKey = QStringLiteral("text");

struct OpenElement {
    QString name;
    QVariantMap entries;
    QString text;
};

// Stores a finished child under its name; a second child of the same name
// turns the entry into a list.
void addChild(QVariantMap &parent, const QString &name, const QVariantMap &child)
{
    auto existing = parent.find(name);
    if (existing == parent.end()) {
        parent.insert(name, child);
        return;
    }
    if (existing->metaType().id() == QMetaType::QVariantList) {
        QVariantList list = existing->toList();
        list.append(child);
        *existing = list;
        return;
    }
    *existing = QVariantList{*existing, child};
}

OpenElement openElement(const QXmlStreamReader &reader)
{
    OpenElement element{reader.name().toString(), {}, {}};
    for (const QXmlStreamAttribute &attribute : reader.attributes())
        element.entries.insert(attribute.name().toString(), attribute.value().toString());
    return element;
}

QVariantMap closeElement(OpenElement element)
{
    const QString text = element.text.trimmed();
    if (!text.isEmpty())
        element.entries.insert(TextKey, text);
    return element.entries;
}

} // namespace

std::optional<QVariantMap> OrvelXMLReader::dictionaryForXMLData(const QByteArray &data,
                                                               std::shared_ptr<PlatformError> *error)
{
    QXmlStreamReader reader(data);
    QList<OpenElement> open{{QString(), {}, {}}};
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            open.append(openElement(reader));
            break;
        case QXmlStreamReader::Characters:
            open.last().text += reader.text();
            break;
        case QXmlStreamReader::EndElement: {
            OpenElement element = open.takeLast();
            const QString name = element.name;
            addChild(open.last().entries, name, closeElement(std::move(element)));
            break;
        }
        default:
            break;
        }
    }
    if (reader.hasError()) {
        if (error)
            *error = OrvelServerError::xml(reader);
        return std::nullopt;
    }
    return open.first().entries;
}
