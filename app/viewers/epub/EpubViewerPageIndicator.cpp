/*
 * Builds a small panel of three labels and a white rule, and works out where it should stand for a
 * slider value. The constructor creates and colours the children, then sizes the panel and places
 * them; later size changes reach layoutFields through resizeEvent. xForValue only computes a
 * position and moves nothing, so the caller sets the texts and moves the panel itself.
 */
#include "EpubViewerPageIndicator.h"

#include "ColorContrast.h"
#include "ColorPalette.h"
#include "ElidingLabel.h"

#include <QLabel>

namespace {

// Styles the label it is given, or a new plain QLabel when there is none; this lets the title be
// an ElidingLabel with the same set-up as the others. Only WindowText changes in the palette.
QLabel *field(QWidget *parent, quint32 rgb, int pixelSize, Qt::Alignment alignment, QLabel *label = nullptr)
{
    if (!label)
        label = new QLabel(parent);
    // Chapter titles come from the book: plain text only.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(alignment);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colorWithHexValue(rgb, 1.0));
    label->setPalette(palette);
    return label;
}

} // namespace

EpubViewerPageIndicator *EpubViewerPageIndicator::initWithNibName(const QString &nibName, QWidget *parent)
{
    if (nibName.isEmpty())
        return nullptr;
    return new EpubViewerPageIndicator(parent);
}

EpubViewerPageIndicator::EpubViewerPageIndicator(QWidget *parent)
    : QWidget(parent)
{
    // An opaque dark ground: the page under it never pales the texts.
    const QColor ground = colorWithHexValue(0x0A1018, 1.0);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, ground);
    setPalette(palette);
    // Presses and moves go to whatever lies beneath, so the panel cannot take the mouse from the
    // widgets it covers.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Chapter titles can be longer than the indicator is wide: cut at the end.
    pageTitle = field(this, 0xFFFFFF, 12, Qt::AlignCenter, new ElidingLabel(this));
    pageTitle->setTextFormat(Qt::PlainText);
    pageInfo = field(this, 0x0E88DD, 15, Qt::AlignRight | Qt::AlignVCenter);
    pageWhole = field(this, 0x2D4258, 15, Qt::AlignLeft | Qt::AlignVCenter);
    // The total's slate would not read on the dark ground: it is lightened
    // just enough.
    for (QLabel *label : {pageTitle, pageInfo, pageWhole}) {
        // Has to run after field(), since it starts from the colour each label was given there.
        QPalette text = label->palette();
        text.setColor(QPalette::WindowText, ColorContrast::legibleOn(text.color(QPalette::WindowText), ground));
        label->setPalette(text);
    }
    separator = new QWidget(this);
    separator->setAutoFillBackground(true);
    QPalette white = separator->palette();
    white.setColor(QPalette::Window, Qt::white);
    separator->setPalette(white);
    resize(kStartWidth, kHeight);
    // Qt holds back the resize event of a widget that is not yet shown, so the children are placed
    // directly here. This must stay after the creation of all four, which layoutFields uses
    // without a null check.
    layoutFields();
}

QString EpubViewerPageIndicator::pageInfoString() const
{
    return pageInfo ? pageInfo->text() : QString();
}

void EpubViewerPageIndicator::setPageInfoString(const QString &text)
{
    if (pageInfo)
        pageInfo->setText(text.isNull() ? QStringLiteral("") : text);
}

QString EpubViewerPageIndicator::pageWholeString() const
{
    return pageWhole ? pageWhole->text() : QString();
}

void EpubViewerPageIndicator::setPageWholeString(const QString &text)
{
    if (pageWhole)
        pageWhole->setText(text.isNull() ? QStringLiteral("") : text);
}

QString EpubViewerPageIndicator::pageTitleString() const
{
    return pageTitle ? pageTitle->text() : QString();
}

void EpubViewerPageIndicator::setPageTitleString(const QString &text)
{
    if (pageTitle)
        pageTitle->setText(text.isNull() ? QStringLiteral("") : text);
}

double EpubViewerPageIndicator::xForValue(int value, int total, double sliderWidth, double sliderX)
{
    if (total <= 0)
        return sliderX;
    const double perPage = sliderWidth / total;
    double x;
    // The knob's position less an offset, with value / 100 a whole-number division that shifts the
    // panel one pixel per full hundred pages. On a slider 500 wide with 100 pages, value 10 gives
    // 50 - 35 + 0 = 15, and value 50 takes the other branch and gives 250 - 40 - 0 = 210.
    if (value < total / 2)
        x = value * perPage - 35 + value / 100;
    else
        x = value * perPage - 40 - value / 100;
    // Overrides the result near the ends. In the same example value 95 gives 435, and 435 + 100
    // passes 500, so x becomes 413; value 5 gives -10, so x becomes sliderX - 31, or 9 for a
    // slider at 40.
    if (x + 100 > sliderWidth)
        x = sliderWidth - 87;
    else if (x < 2)
        x = sliderX - 31;
    return x;
}

void EpubViewerPageIndicator::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutFields();
}

void EpubViewerPageIndicator::layoutFields()
{
    const int w = width();
    pageTitle->setGeometry(6, 6, w - 12, 22);
    separator->setGeometry(10, 31, w - 20, 1);
    // The two numbers meet at the middle with a 4 px gap: at width 200 the first ends at 98 and
    // the second starts at 102. Their right and left alignment keeps them side by side whatever
    // their lengths.
    pageInfo->setGeometry(0, 36, w / 2 - 2, 22);
    pageWhole->setGeometry(w / 2 + 2, 36, w / 2 - 2, 22);
}
