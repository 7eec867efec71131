#pragma once

#include <QString>

#include <memory>

class CorePurchaseInfo;

// What a book-club row asks of its list screen. Every operation is
// optional; the default does nothing.
class EBookClubBookListTableCellViewDelegate {
public:
    virtual ~EBookClubBookListTableCellViewDelegate() = default;
    virtual void actionOpen(const std::shared_ptr<CorePurchaseInfo> &info) { (void)info; }
    virtual void moveSetTable(const std::shared_ptr<CorePurchaseInfo> &info) { (void)info; }
    // -1 closes the open row.
    virtual void closeDetailView(int row) { (void)row; }
    virtual void reFreshAllData() {}
    virtual void reSortByAction() {}
    // An alert for the row; with `refresh` the list synchronises again once
    // it is answered. The image is the screen's choice.
    virtual void showAlert(bool refresh, bool yesButton, bool noButton, bool confirmButton, const QString &title,
                           const QString &message1, const QString &message2, const QString &warningImage)
    {
        (void)refresh;
        (void)yesButton;
        (void)noButton;
        (void)confirmButton;
        (void)title;
        (void)message1;
        (void)message2;
        (void)warningImage;
    }
};
