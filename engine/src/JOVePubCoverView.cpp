/*
 * Builds the cover's widgets once, hides the title, picture, bar and indicator, and places them
 * from the size of the surrounding window. Theme and background changes only store colours and
 * leave the painting to applyColours(). The inner panel uCoverView also serves as a state: after
 * removeCoverView() it is null, setPercent() does nothing, and layout and colouring go on without
 * it.
 */
#include "JOVePubCoverView.h"

#include "FrameGeometry.h"
#include "JOVePubContent.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>

namespace {

const int ProgressSteps = 1000;

} // namespace

JOVePubCoverView::JOVePubCoverView(QWidget *parent)
    : JOVBaseView(parent)
{
    // A QWidget subclass does not paint a style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground);
    uCoverView = new QWidget(this);
    uCoverView->setAttribute(Qt::WA_StyledBackground);
    uCoverView->setObjectName(QStringLiteral("uCoverView"));
    uTitleLabel = new QLabel(this);
    // A book's title is shown as it is, never as markup.
    uTitleLabel->setTextFormat(Qt::PlainText);
    uTitleLabel->setAlignment(Qt::AlignCenter);
    QFont font(QStringLiteral("KoPubDotumMedium"));
    font.setPixelSize(16);
    uTitleLabel->setFont(font);
    uCoverImgView = new QLabel(this);
    uCoverImgView->setAlignment(Qt::AlignCenter);
    uProgressView = new QProgressBar(this);
    uProgressView->setRange(0, ProgressSteps);
    uProgressView->setTextVisible(false);
    uLoadingAcitivty = new QProgressBar(this);
    // A range of 0 to 0 makes a QProgressBar show a busy animation instead of a value.
    uLoadingAcitivty->setRange(0, 0);
    uLoadingAcitivty->setTextVisible(false);
    // This call and the next work on the child widgets, so they have to follow their creation.
    setPercent(0);
    setOrientation();
    m_PageType = 1;
    uProgressView->hide();
    uLoadingAcitivty->hide();
    uTitleLabel->hide();
    uCoverImgView->hide();
    applyColours();
}

QColor JOVePubCoverView::colorOfHex(const QString &hex)
{
    // One leading "#" is dropped and then put back, so "ffd700" and "#ffd700" give the same
    // colour. An empty text leaves a bare "#", which is not valid and so gives black.
    QString text = hex.trimmed();
    if (text.startsWith(QLatin1Char('#')))
        text.remove(0, 1);
    const QColor colour = QColor::fromString(QStringLiteral("#") + text);
    return colour.isValid() ? colour : QColor(Qt::black);
}

void JOVePubCoverView::setOrientation()
{
    const QWidget *top = window();
    // A cover without a parent is its own window; its size is then taken as 0 by 0 rather than
    // from itself.
    const bool hasWindow = top && top != this;
    const int w = hasWindow ? top->width() : 0;
    const int h = hasWindow ? top->height() : 0;
    m_nDeviceWidth = w;
    m_nDeviceHeight = h;
    const double mL = m_UseViewLeftMargin;
    const double mT = m_UseViewTopMargin;
    // The margins apply on both sides: a window of 1000 by 700 with margins of 20 gives a frame of
    // 960 by 660 at 20, 20.
    const QRectF own(mL, mT, w - 2 * mL, h - 2 * mT);
    if (parentWidget())
        FrameGeometry::setFrame(this, own);
    else
        setGeometry(FrameGeometry::fromBottomLeft(own, h));
    const qreal height = own.height();
    if (uCoverView)
        uCoverView->setGeometry(FrameGeometry::fromBottomLeft(own, height));
    // The title's width uses the top margin, as the layout has always done.
    uTitleLabel->setGeometry(FrameGeometry::fromBottomLeft(QRectF(mL + 25, 16, w - 2 * mT - 50, 40), height));
    uCoverImgView->setGeometry(FrameGeometry::fromBottomLeft(QRectF(25, 60, w - 50, h - 100), height));
    uProgressView->setGeometry(FrameGeometry::fromBottomLeft(QRectF(75, h - 40, w - 150, 9), height));
    uLoadingAcitivty->setGeometry(FrameGeometry::fromBottomLeft(QRectF(w / 2.0 - 16, h / 2.0 - 16, 32, 32), height));
}

void JOVePubCoverView::setContent(const std::shared_ptr<JOVePubContent> &content)
{
    m_content = content;
    // Null content is stored, but the title and picture already shown stay.
    if (!content)
        return;
    uTitleLabel->setText(content->Title());
    // Without a thumbnail path the picture is left as it is, while a path that cannot be read
    // clears it.
    if (!content->ThumbPath().isEmpty()) {
        const QImage image(content->ThumbPath());
        uCoverImgView->setPixmap(image.isNull() ? QPixmap() : QPixmap::fromImage(image));
    }
}

void JOVePubCoverView::setPercent(float percent)
{
    if (!uCoverView)
        return;
    // The upper end is capped, so 1.2 is held as 1.0; 0.25 sets the bar to 250 of its 1000 steps.
    m_progress = std::min(double(percent), 1.0);
    uProgressView->setValue(int(m_progress * ProgressSteps));
    // Lowering the percentage later does not show the cover again.
    if (percent >= 1.0f)
        hide();
}

void JOVePubCoverView::setThemeInfo(const QString &textColor, const QString &backColor, bool clear)
{
    if (clear) {
        m_titleColor = Qt::black;
        m_background = Qt::white;
    } else {
        m_titleColor = colorOfHex(textColor);
        m_background = colorOfHex(backColor);
    }
    applyColours();
}

void JOVePubCoverView::setBackgroundColor(const QColor &color)
{
    m_background = color;
    applyColours();
}

void JOVePubCoverView::applyColours()
{
    const QString background = QStringLiteral("background-color: %1;").arg(m_background.name());
    // The class selector keeps the background on the cover itself; a rule without a selector would
    // pass to its child widgets as well.
    setStyleSheet(QStringLiteral("JOVePubCoverView { %1 }").arg(background));
    // Matches the object name given in the constructor, so the two have to change together.
    if (uCoverView)
        uCoverView->setStyleSheet(QStringLiteral("#uCoverView { %1 }").arg(background));
    QPalette palette = uTitleLabel->palette();
    palette.setColor(QPalette::WindowText, m_titleColor);
    uTitleLabel->setPalette(palette);
}

void JOVePubCoverView::setUseFixedSize(bool useFixedSize, int pageType, double width, double height)
{
    m_UseFixedSize = useFixedSize;
    m_PageType = pageType;
    m_UseFixedWidth = width;
    m_UseFixedHeight = height;
}

void JOVePubCoverView::SetEngineViewMargin(double top, double left)
{
    // Only stored: the new margins take effect at the next setOrientation().
    m_UseViewTopMargin = top;
    m_UseViewLeftMargin = left;
}

void JOVePubCoverView::removeCoverView()
{
    if (uCoverView) {
        // Hidden at once because deleteLater() destroys it only when control returns to the event
        // loop. Clearing the pointer by hand makes isCoverView() false straight away.
        uCoverView->hide();
        uCoverView->deleteLater();
        uCoverView = nullptr;
    }
    uLoadingAcitivty->show();
}
