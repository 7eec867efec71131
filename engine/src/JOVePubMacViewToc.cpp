// The engine view's table of contents: the page of each entry, found while counting or read from the cache.

#include "JOVePubMacView.h"
#include "JOVePubMacViewPrivate.h"

#include "JOVWebView.h"
#include "JOVePubParser.h"
#include "ObjectValue.h"

using namespace JOVePubMacViewPrivate;

namespace {

// Contents entries that lead to a page. Every entry aimed at a document laid
// out is kept, one outside the reading order included (it lands where that
// document is laid out, after the last page); an entry aimed at no spine
// item leads to its first section that is laid out instead, or, with none,
// is left out.
QVariantList reachableTocEntries(const QVariantList &entries, int itemCount)
{
    const QString childrenKey = QStringLiteral("navPoint");
    const QString indexKey = QStringLiteral("index");
    QVariantList kept;
    for (const QVariant &value : entries) {
        QVariantMap entry = value.toMap();
        if (entry.contains(childrenKey)) {
            const QVariantList children = reachableTocEntries(entry.value(childrenKey).toList(), itemCount);
            if (children.isEmpty())
                entry.remove(childrenKey);
            else
                entry.insert(childrenKey, children);
        }
        const int index = entry.value(indexKey, -1).toInt();
        if (index < 0 || index >= itemCount) {
            const QVariantList children = entry.value(childrenKey).toList();
            if (children.isEmpty())
                continue;
            const QVariantMap first = children.first().toMap();
            entry.insert(QStringLiteral("href"), first.value(QStringLiteral("href")));
            entry.insert(indexKey, first.value(indexKey));
        }
        kept.append(entry);
    }
    return kept;
}

} // namespace

// The contents' page numbers belong to one layout: after a re-layout the
// entries start again from the book's own list, or the numbers (and the
// in-item pages found while counting) of the previous size would stand and
// the cached numbers of the new one would never apply.
void JOVePubMacView::resetTocPages(const QVariantMap &cached)
{
    if (!m_epubParser || !m_epubParser->dictEpub().contains(QStringLiteral("toc")))
        return;
    m_arrToc = m_epubParser->dictEpub().value(QStringLiteral("toc")).toList();
    findTocInfo(m_arrToc, cached);
    m_arrToc = reachableTocEntries(m_arrToc, int(_arrSpine().size()));
}

void JOVePubMacView::findTocInfo(QVariantList &entries, const QVariantMap &cached)
{
    for (QVariant &value : entries) {
        QVariantMap entry = value.toMap();
        const QString href = entry.value(QStringLiteral("href")).toString();
        const QString file = href.section(QLatin1Char('#'), 0, 0);
        entry.insert(QStringLiteral("index"), _spineIndexAtAnchorHref(fileOfHref(file)));
        if (cached.contains(href) && ObjectValue::intValue(entry.value(QStringLiteral("page"))) == 0)
            entry.insert(QStringLiteral("page"), cached.value(href));
        if (entry.contains(QStringLiteral("navPoint"))) {
            QVariantList children = entry.value(QStringLiteral("navPoint")).toList();
            findTocInfo(children, cached);
            entry.insert(QStringLiteral("navPoint"), children);
        }
        value = entry;
    }
}

void JOVePubMacView::findToc(QVariantList &entries, JOVWebView *webView)
{
    for (QVariant &value : entries) {
        QVariantMap entry = value.toMap();
        const int index = entry.contains(QStringLiteral("index")) ? entry.value(QStringLiteral("index")).toInt() : -1;
        if (!entry.contains(QStringLiteral("pageA")) && index == webView->currentSpine()) {
            const QString href = entry.value(QStringLiteral("href")).toString();
            const qsizetype hash = href.indexOf(QLatin1Char('#'));
            const QString fragment = hash < 0 ? QString() : href.mid(hash + 1);
            int page = 1;
            if (!fragment.isEmpty()) {
                const int found = webView->getPageNumberFromAnchor(fragment);
                if (found != 0 && found != -1)
                    page = found;
            }
            entry.insert(QStringLiteral("pageA"), page);
            ++m_nTocCount;
        }
        if (entry.contains(QStringLiteral("navPoint"))) {
            QVariantList children = entry.value(QStringLiteral("navPoint")).toList();
            findToc(children, webView);
            entry.insert(QStringLiteral("navPoint"), children);
        }
        value = entry;
    }
}

void JOVePubMacView::tocFragments(const QVariantList &entries, int spine, QStringList &fragments) const
{
    for (const QVariant &value : entries) {
        const QVariantMap entry = value.toMap();
        const int index = entry.contains(QStringLiteral("index")) ? entry.value(QStringLiteral("index")).toInt() : -1;
        if (index == spine && !entry.contains(QStringLiteral("pageA"))) {
            const QString href = entry.value(QStringLiteral("href")).toString();
            const qsizetype hash = href.indexOf(QLatin1Char('#'));
            if (hash >= 0 && hash + 1 < href.size() && !fragments.contains(href.mid(hash + 1)))
                fragments.append(href.mid(hash + 1));
        }
        if (entry.contains(QStringLiteral("navPoint")))
            tocFragments(entry.value(QStringLiteral("navPoint")).toList(), spine, fragments);
    }
}

void JOVePubMacView::findTocAllLoaded(QVariantList &entries, const QVariantMap &cached)
{
    for (QVariant &value : entries) {
        QVariantMap entry = value.toMap();
        const QString href = entry.value(QStringLiteral("href")).toString();
        const int index = entry.contains(QStringLiteral("index")) ? entry.value(QStringLiteral("index")).toInt() : -1;
        if (index >= 0 && (cached.isEmpty() || cached.contains(href))) {
            const int page = ObjectValue::intValue(m_dictSpineTotal.value(_spineKey(index)))
                + ObjectValue::intValue(entry.value(QStringLiteral("pageA")));
            entry.insert(QStringLiteral("page"), page);
            m_dictTocCalList.insert(href, page);
        }
        if (entry.contains(QStringLiteral("navPoint"))) {
            QVariantList children = entry.value(QStringLiteral("navPoint")).toList();
            findTocAllLoaded(children, cached);
            entry.insert(QStringLiteral("navPoint"), children);
        }
        value = entry;
    }
}
