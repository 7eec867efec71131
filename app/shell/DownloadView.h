#pragma once

#include <QWidget>

class OrvelButton;
class QLabel;
class QListWidget;

// The download panel's view: a title, a cancel-all button and one row per
// book of the download queue, in the queue's order. It keeps no list of its
// own; every reload reads the queue again.
class DownloadView : public QWidget {
    Q_OBJECT
public:
    explicit DownloadView(QWidget *parent = nullptr);

    void reloadData();
    int numberOfRowsInTableView() const;
    void downloadAllCancel();

    QWidget *titleView = nullptr;
    QLabel *titleLabel = nullptr;
    OrvelButton *downloadAllRemoveButton = nullptr;
    QListWidget *downloadTableView = nullptr;

protected:
    bool focusNextPrevChild(bool next) override;
};
