#include "OrvelXMLReader.h"

#include "OrvelServerError.h"

#include <QHash>
#include <QList>
#include <QXmlStreamReader>

namespace {

const QString TextKey = QStringLiteral("text");

struct OpenElement {
    QString name;
    QVariantMap entries;
    QString text;
    // Entries that have become lists, by name. They are kept aside while the
    // element is open and stored when it closes, so that each repeated
    // child is appended once instead of copying the list it joins.
    QHash<QString, QVariantList> lists;
};

// Stores a finished child under its name; a second child of the same name
// (or a child named like an attribute) turns the entry into a list.
void addChild(OpenElement &parent, const QString &name, QVariantMap child)
{
    const auto list = parent.lists.find(name);
    if (list != parent.lists.end()) {
        list->append(std::move(child));
        return;
    }
    const auto existing = parent.entries.find(name);
    if (existing == parent.entries.end()) {
        parent.entries.insert(name, std::move(child));
        return;
    }
    parent.lists.insert(name, QVariantList{*existing, std::move(child)});
}

OpenElement openElement(const QXmlStreamReader &reader)
{
    OpenElement element{reader.name().toString(), {}, {}, {}};
    for (const QXmlStreamAttribute &attribute : reader.attributes())
        element.entries.insert(attribute.name().toString(), attribute.value().toString());
    return element;
}

QVariantMap closeElement(OpenElement element)
{
    for (auto list = element.lists.begin(); list != element.lists.end(); ++list)
        element.entries.insert(list.key(), std::move(list.value()));
    const QString text = element.text.trimmed();
    if (!text.isEmpty())
        element.entries.insert(TextKey, text);
    return std::move(element.entries);
}

} // namespace

std::optional<QVariantMap> OrvelXMLReader::dictionaryForXMLData(const QByteArray &data,
                                                               std::shared_ptr<PlatformError> *error)
{
    QXmlStreamReader reader(data);
    QList<OpenElement> open{{QString(), {}, {}, {}}};
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            if (open.size() > MaximumDepth) {
                reader.raiseError(QStringLiteral("The reply is nested more than %1 elements deep.").arg(MaximumDepth));
                break;
            }
            open.append(openElement(reader));
            break;
        case QXmlStreamReader::Characters:
            open.last().text += reader.text();
            break;
        case QXmlStreamReader::EndElement: {
            OpenElement element = open.takeLast();
            const QString name = element.name;
            addChild(open.last(), name, closeElement(std::move(element)));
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
    return closeElement(std::move(open.first()));
}
