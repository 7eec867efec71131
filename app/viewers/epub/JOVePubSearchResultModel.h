#pragma once

#include "JOVePubSearchItem.h"

#include <QAbstractListModel>
#include <QList>

#include <memory>

// The search panel's result list over the viewer's hits, without copies:
// one row per hit, its text as the display value. The viewer tells the
// model whenever it changes the hits.
class JOVePubSearchResultModel : public QAbstractListModel {
    Q_OBJECT

public:
    using Hits = QList<std::shared_ptr<JOVePubSearchItem>>;

    explicit JOVePubSearchResultModel(const Hits *hits, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // The hits were replaced or emptied.
    void reload();
    // The hits' pages changed (counting ended): every row is drawn again.
    void pagesChanged();
    // Hits were appended after the first `previousCount`.
    void appended(int previousCount);

private:
    const Hits *m_hits;
    int m_count = 0;
};
