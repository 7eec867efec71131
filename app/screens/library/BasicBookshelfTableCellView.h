#pragma once

#include <QWidget>

class QPushButton;
class TarnoCounterButton;

// The one row of the default-shelf table: a button that shows the default
// shelf and its book count.
class BasicBookshelfTableCellView : public QWidget {
    Q_OBJECT
public:
    static inline const QString kIdentifier = QStringLiteral("BasicBookshelfTableCellView");

    explicit BasicBookshelfTableCellView(const QRect &frame, QWidget *parent = nullptr);

    void selectCellColor();
    void deselectCellColor();
    void setButtonCount(quint64 count);
    QColor backgroundColor() const;

    QPushButton *basicBookshelvesButton = nullptr;
    TarnoCounterButton *circleEllipseButton = nullptr;

private:
    void setCellColor(const QColor &color);

    int countRight_ = 0; // where the count's badge ends
};
