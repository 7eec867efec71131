/*
 * Copies the attributes of the first rootfile element into m_dictDatas; m_rootfileTaken keeps
 * later ones from overwriting them.
 */
#include "JOVePubContainerParser.h"

void JOVePubContainerParser::didStartElement(const QString &name, const QVariantMap &attributes)
{
    if (name != u"rootfile" || m_rootfileTaken)
        return;
    m_rootfileTaken = true;
    for (auto it = attributes.cbegin(); it != attributes.cend(); ++it)
        m_dictDatas.insert(it.key(), it.value());
}
