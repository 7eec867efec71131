/*
 * Builds one result object per hit from the callbacks of the base parser. A start tag selects the
 * field, character data fills it, and the end of an item stamps the hit with spine and page
 * numbers and moves it to the result list. The spine number and the previous page total must
 * therefore be set before parsing starts.
 */
#include "JOVePubSearchParser.h"

#include "TextValue.h"

namespace {

const QString Item = QStringLiteral("item");
const QString Start = QStringLiteral("start");
const QString End = QStringLiteral("end");
const QString Text = QStringLiteral("text");
const QString Page = QStringLiteral("page");

QString appended(const QString &value, const QString &piece)
{
    return value.isEmpty() ? piece : value + piece;
}

} // namespace

JOVePubSearchParser::JOVePubSearchParser(const QByteArray &data)
    : JOVBasicParser(data)
{
}

void JOVePubSearchParser::didStartElement(const QString &name, const QVariantMap & /*attributes*/)
{
    if (name == Start || name == End || name == Text || name == Page) {
        m_currElementName = name;
    } else if (name == Item) {
        pItem = std::make_shared<JOVePubSearchItem>();
        // Reset for each hit, so one without a page does not inherit the page of the hit before
        // it.
        nPage = 0;
    }
}

void JOVePubSearchParser::foundCharacters(const QString &text)
{
    if (text.isEmpty() || m_currElementName.isEmpty() || !pItem)
        return;
    const QString piece = trimmedLineBreaks(text).replace(QLatin1Char('\''), QLatin1Char('`'));
    if (m_currElementName == Start)
        pItem->setStartNo(appended(pItem->StartNo(), piece));
    else if (m_currElementName == End)
        pItem->setEndNo(appended(pItem->EndNo(), piece));
    else if (m_currElementName == Text)
        pItem->setText(appended(pItem->Text(), piece));
    else if (m_currElementName == Page)
        nPage = TextValue::intValue(piece);
}

void JOVePubSearchParser::didEndElement(const QString &name)
{
    // Any end tag deselects the field, so the white space between elements is not added to it.
    m_currElementName.clear();
    m_currElementValue.clear();
    if (name != Item || !pItem)
        return;
    pItem->setSpineID(QString::number(m_nSpineID));
    // Turns a page within the item into one within the book: page 3 after 120 earlier pages is
    // stored as "123".
    pItem->setPageNo(QString::number(nPage + m_nPrevTotalPage));
    m_arrResultList.append(pItem);
    pItem.reset();
}
