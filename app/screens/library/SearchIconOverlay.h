#pragma once

#include <QLabel>

class QAbstractButton;

// The magnifier on a search button of the screens' heads: the outlined
// button draws no picture of its own, so this label sits on it and shows
// the normal or, while the pointer is over the button, the rollover picture.
class SearchIconOverlay : public QLabel {
public:
    static constexpr int Size = 20;

    // Places the magnifier in the middle of the button; the button owns it.
    explicit SearchIconOverlay(QAbstractButton *button);

    // The picture shown: "menu_icon_search_normal" or "menu_icon_search_rollover".
    QString imageName() const { return imageName_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showImage(const QString &name);
    void centre();

    QAbstractButton *button_ = nullptr;
    QString imageName_;
};
