#pragma once

#include "ViewerPageIndicator.h"

// The floating panel the PDF viewer shows while the page slider is dragged:
// the chapter title of the outline over the page and the page count. The
// viewer writes the texts and places the panel; the panel keeps no copy.
class PDFViewerPageIndicator : public ViewerPageIndicator {
    Q_OBJECT
public:
    explicit PDFViewerPageIndicator(QWidget *parent = nullptr);

    QString pageTitleString() const { return pageTitle->text(); }
    void setPageTitleString(const QString &text) { pageTitle->setText(text); }

    QPointer<QLabel> pageTitle;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QPointer<QWidget> m_pageStrip;
};
