/*
 * Feeds a list view from a hit list it points to but does not own, so that list must outlive the
 * model. After construction the announced row count moves only inside a reset or an insertion.
 */
#include "JOVePubSearchResultModel.h"

JOVePubSearchResultModel::JOVePubSearchResultModel(const Hits *hits, QObject *parent)
    : QAbstractListModel(parent)
    , m_hits(hits)
    , m_count(int(hits->size()))
{
}

int JOVePubSearchResultModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_count;
}

QVariant JOVePubSearchResultModel::data(const QModelIndex &index, int role) const
{
    // The list may shrink before the model is told, so the row must fit both counts.
    if (!index.isValid() || index.row() >= m_count || index.row() >= m_hits->size())
        return QVariant();
    const auto &hit = m_hits->at(index.row());
    if (role == Qt::DisplayRole && hit)
        return hit->Text();
    return QVariant();
}

void JOVePubSearchResultModel::reload()
{
    beginResetModel();
    m_count = int(m_hits->size());
    endResetModel();
}

void JOVePubSearchResultModel::pagesChanged()
{
    if (m_count > 0)
        emit dataChanged(index(0), index(m_count - 1));
}

void JOVePubSearchResultModel::appended(int previousCount)
{
    const int now = int(m_hits->size());
    // With 10 rows announced, appended(8) describes no plain insertion, so everything is reset.
    if (previousCount != m_count || now < previousCount) {
        reload();
        return;
    }
    if (now == previousCount)
        return;
    beginInsertRows(QModelIndex(), previousCount, now - 1);
    m_count = now;
    endInsertRows();
}
