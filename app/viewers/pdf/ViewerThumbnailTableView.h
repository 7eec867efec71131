#pragma once

#include <QListView>

// The thumbnail panel's list: one row per page, painted by its item delegate.
class ViewerThumbnailTableView : public QListView {
    Q_OBJECT
public:
    explicit ViewerThumbnailTableView(QWidget *parent = nullptr);
};
