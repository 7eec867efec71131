#pragma once

#include <QLabel>
#include <QPointer>
#include <QWidget>

// The floating panel the PDF viewer shows while the page slider is dragged:
// the chapter title of the outline over the page and the page count. The
// viewer writes the texts and places the panel; the panel keeps no copy.
class PDFViewerPageIndicator : public QWidget {
    Q_OBJECT
public:
    explicit PDFViewerPageIndicator(QWidget *parent = nullptr);

    QString pageInfoString() const { return pageInfo->text(); }
    void setPageInfoString(const QString &text) { pageInfo->setText(text); }
    QString pageWholeString() const { return pageWhole->text(); }
    void setPageWholeString(const QString &text) { pageWhole->setText(text); }
    QString pageTitleString() const { return pageTitle->text(); }
    void setPageTitleString(const QString &text) { pageTitle->setText(text); }

    QPointer<QLabel> pageInfo;
    QPointer<QLabel> pageWhole;
    QPointer<QLabel> pageTitle;
    QPointer<QWidget> separator;

protected:
    void resizeEvent(QResizeEvent *event) override;
};
