#pragma once

#include <QWidget>

class QLabel;

// A row of the store drop-down list: the store's logo and name, white under
// the pointer and 0xCFD9E3 otherwise.
class BookStoreCellView : public QWidget {
    Q_OBJECT
public:
    explicit BookStoreCellView(QWidget *parent = nullptr);

    void bookStoreCell(const QString &title, const QString &imageName);
    // Paints the row by where the pointer is now.
    void createTrackingArea();
    void mouseEntered();
    void mouseExited();
    QColor backgroundColor() const;

    QLabel *title = nullptr;
    QLabel *image = nullptr;

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
};
