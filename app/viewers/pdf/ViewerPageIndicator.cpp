#include "ViewerPageIndicator.h"

#include "ColorPalette.h"

#include <QPalette>

namespace {

QLabel *makeLabel(QWidget *parent, quint32 color, int pixelSize, Qt::Alignment alignment)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(alignment);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colorWithHexValue(color, 1.0));
    label->setPalette(palette);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    label->setFont(font);
    return label;
}

} // namespace

ViewerPageIndicator::ViewerPageIndicator(QWidget *parent)
    : QWidget(parent)
{
    resize(135, 45);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);

    pageInfo = makeLabel(this, 0x0E88DD, 15, Qt::AlignRight | Qt::AlignVCenter);
    pageWhole = makeLabel(this, 0x2D4258, 13, Qt::AlignLeft | Qt::AlignVCenter);
    // A white rule between the two texts, on the panel's bottom edge.
    separator = new QWidget(this);
    separator->setAutoFillBackground(true);
    QPalette separatorPalette = separator->palette();
    separatorPalette.setColor(QPalette::Window, Qt::white);
    separator->setPalette(separatorPalette);
    resizeEvent(nullptr);
}

void ViewerPageIndicator::resizeEvent(QResizeEvent *)
{
    const int w = width();
    const int h = height();
    pageInfo->setGeometry(0, 0, w / 2, h - 1);
    pageWhole->setGeometry(w / 2 + 4, 0, w / 2 - 4, h - 1);
    separator->setGeometry(0, h - 1, w, 1);
}
