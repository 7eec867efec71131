#pragma once

#include <QLabel>
#include <QPointer>
#include <QWidget>

// The floating panel the comic viewer shows while the page slider is
// dragged: the page (or the two pages of a spread) and the page count. The
// PDF viewer's indicator is the same panel with a chapter title above, so
// the labels, colours and the page row's layout live here once.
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
    // For the PDF indicator: the panel's nib size and background.
    ViewerPageIndicator(const QSize &size, const QColor &background, QWidget *parent);

    // A plain-text label in the given colour and pixel size.
    // Styles `label` (a new plain label when none) as one of the texts.
    QLabel *makeLabel(quint32 color, int pixelSize, Qt::Alignment alignment, QLabel *label = nullptr);
    // A white filled strip (the separator and the PDF panel's page strip).
    QWidget *makeWhiteStrip();
    // Places the page and count texts side by side in `row`.
    void layoutPageRow(const QRect &row);

    void resizeEvent(QResizeEvent *event) override;
};
