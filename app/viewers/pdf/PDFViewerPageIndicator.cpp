#include "PDFViewerPageIndicator.h"

#include "ColorPalette.h"

#include <QPalette>

namespace {

QLabel *makeLabel(QWidget *parent, quint32 color, int pointSize, Qt::Alignment alignment)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(alignment);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colorWithHexValue(color, 1.0));
    label->setPalette(palette);
    QFont font = label->font();
    font.setPixelSize(pointSize);
    label->setFont(font);
    return label;
}

} // namespace

PDFViewerPageIndicator::PDFViewerPageIndicator(QWidget *parent)
    : QWidget(parent)
{
    // The nib's size; the viewer gives the panel its frame.
    resize(135, 64);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, colorWithHexValue(0x2D4258, 0.9));
    setPalette(palette);

    pageTitle = makeLabel(this, 0xFFFFFF, 12, Qt::AlignCenter);
    separator = new QWidget(this);
    separator->setAutoFillBackground(true);
    QPalette separatorPalette = separator->palette();
    separatorPalette.setColor(QPalette::Window, Qt::white);
    separator->setPalette(separatorPalette);
    // The page texts sit on a white strip under the separator.
    auto *strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("pageStrip"));
    strip->setAutoFillBackground(true);
    strip->setPalette(separatorPalette);
    strip->lower();
    pageInfo = makeLabel(this, 0x0E88DD, 15, Qt::AlignRight | Qt::AlignVCenter);
    pageWhole = makeLabel(this, 0x2D4258, 13, Qt::AlignLeft | Qt::AlignVCenter);
    resizeEvent(nullptr);
}

void PDFViewerPageIndicator::resizeEvent(QResizeEvent *)
{
    const int w = width();
    const int h = height();
    const int titleHeight = h / 2;
    pageTitle->setGeometry(4, 0, w - 8, titleHeight);
    separator->setGeometry(0, titleHeight, w, 1);
    if (auto *strip = findChild<QWidget *>(QStringLiteral("pageStrip")))
        strip->setGeometry(0, titleHeight + 1, w, h - titleHeight - 1);
    pageInfo->setGeometry(0, titleHeight + 1, w / 2, h - titleHeight - 1);
    pageWhole->setGeometry(w / 2 + 4, titleHeight + 1, w / 2 - 4, h - titleHeight - 1);
}
