#include "JOVePubNavParser.h"

void JOVePubNavParser::didStartElement(const QString &name, const QVariantMap &attributes)
{
    if (name == u"li") {
        beginEntry(QStringLiteral("jov_nav_%1").arg(m_entryCount++), attributes);
    } else if (name == u"a") {
        beginText(name);
        setCurrentEntryValue(QStringLiteral("href"), decodedHref(attributes.value(QStringLiteral("href")).toString()));
        setCurrentEntryValue(QStringLiteral("page"), 0);
    }
}

void JOVePubNavParser::didEndElement(const QString &name)
{
    // Navigation entries have no play order: document order stands.
    if (name == u"li")
        endEntry(false);
    else if (name == u"a")
        endLabel();
}
