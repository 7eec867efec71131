#pragma once

#include <QLabel>
#include <QPointer>
#include <QWidget>

// The floating panel the comic viewer shows while the page slider is
// dragged: the page (or the two pages of a spread) and the page count.
class ViewerPageIndicator : public QWidget {
    Q_OBJECT
public:
    explicit ViewerPageIndicator(QWidget *parent = nullptr);

    QString pageInfoString() const { return pageInfo->text(); }
    void setPageInfoString(const QString &text) { pageInfo->setText(text); }
    QString pageWholeString() const { return pageWhole->text(); }
    void setPageWholeString(const QString &text) { pageWhole->setText(text); }

    QPointer<QLabel> pageInfo;
    QPointer<QLabel> pageWhole;
    QPointer<QWidget> separator;

protected:
    void resizeEvent(QResizeEvent *event) override;
};
