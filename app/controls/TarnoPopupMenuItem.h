#pragma once

#include <QWidget>

class QLabel;

// A stand-alone item view with hover colours: its title shows on 0x91A2B6
// while the pointer is over it and on 0x617A97 otherwise.
class TarnoPopupMenuItem : public QWidget {
    Q_OBJECT
public:
    explicit TarnoPopupMenuItem(QWidget *parent = nullptr);

    void setItemTitle(const QString &title);
    QString itemTitle() const { return m_itemTitle; }
    // The text the label shows.
    QString title() const;
    bool allowsVibrancy() const { return true; }

    QLabel *containerView = nullptr;
    QLabel *itemTitleLabel = nullptr;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString m_itemTitle;
};
