#pragma once

#include <QString>
#include <QWidget>

class QLabel;

// The small panel that floats above the bottom bar while the page slider is
// dragged: the page (or the two pages of a spread), the page count and the
// chapter title under the knob.
class EpubViewerPageIndicator : public QWidget {
    Q_OBJECT

public:
    // The nib name only tells which panel to build: none without it.
    static EpubViewerPageIndicator *initWithNibName(const QString &nibName, QWidget *parent = nullptr);

    static constexpr int kHeight = 64;
    static constexpr int kStartWidth = 200;
    static constexpr int kWidth = 150;

    QWidget *view() { return this; }

    QString pageInfoString() const;
    void setPageInfoString(const QString &text);
    QString pageWholeString() const;
    void setPageWholeString(const QString &text);
    QString pageTitleString() const;
    void setPageTitleString(const QString &text);

    QLabel *pageInfoField() const { return pageInfo; }
    QLabel *pageWholeField() const { return pageWhole; }
    QLabel *pageTitleField() const { return pageTitle; }
    QWidget *separatorView() const { return separator; }

    // The indicator's x for slider value `value` over `total` pages on a
    // slider `sliderWidth` wide at `sliderX`: it follows the knob and stays
    // over the bar near both ends. With no pages it stands at the slider's x.
    static double xForValue(int value, int total, double sliderWidth, double sliderX);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    explicit EpubViewerPageIndicator(QWidget *parent);
    void layoutFields();

    QLabel *pageInfo = nullptr;
    QLabel *pageWhole = nullptr;
    QLabel *pageTitle = nullptr;
    QWidget *separator = nullptr;
};
