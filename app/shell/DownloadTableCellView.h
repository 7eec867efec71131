#pragma once

#include "DownloadStateCell.h"

#include <QWidget>

#include <memory>

class CorePurchaseInfo;
class OrvelButton;
class QLabel;
class QProgressBar;

// One row of the download panel: a queued book's title, size, progress and
// cancel button. The queue reaches the row through the record's
// downloadCell; neither keeps the other alive.
class DownloadTableCellView : public QWidget, public DownloadStateCell {
    Q_OBJECT
public:
    static inline const QString Identifier = QStringLiteral("DownloadTableCellView");
    static constexpr int kHeight = 70;

    explicit DownloadTableCellView(QWidget *parent = nullptr);

    void initWithDownloadInfo(const std::shared_ptr<CorePurchaseInfo> &purchaseInfo, double progress);
    void progressSet(double progress);
    void downloadCancel();

    std::shared_ptr<CorePurchaseInfo> ebookPurchaseInfo() const { return m_ebookPurchaseInfo.lock(); }
    double progress() const { return m_progress; }
    // The size text of a file of `bytes` bytes ("5.00MB").
    static QString fileSizeText(qint64 bytes);

    // DownloadStateCell
    QObject *rowObject() override { return this; }
    void waiting(const std::shared_ptr<CorePurchaseInfo> &purchaseInfo) override;
    void progressed(const std::shared_ptr<CorePurchaseInfo> &purchaseInfo, double progress) override;

    QWidget *backgroundView = nullptr;
    QLabel *titleLabel = nullptr;
    QLabel *fileSizeLabel = nullptr;
    OrvelButton *downloadReadyButton = nullptr;
    OrvelButton *downloadCancelButton = nullptr;
    QProgressBar *progressIndicator = nullptr;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    bool isOwn(const std::shared_ptr<CorePurchaseInfo> &purchaseInfo) const;

    std::weak_ptr<CorePurchaseInfo> m_ebookPurchaseInfo;
    double m_progress = 0.0;
};
