/*
 * Shows one bookmark as a row: a title bar with the page number and the delete button, and below
 * it a picture, the date, the time and, in edit mode, a check box. scrapListTableCell() fills the
 * row and may be called again for another bookmark, so it resets the picture, the background and
 * the positions each time. A comic's picture is passed in, while a PDF's is requested and arrives
 * later through setPicture(), provided the row still shows the same bookmark. Selection and hover
 * share one background widget, which setBodyBackground() recolours.
 */
#include "ScraplistTableCellView.h"

#include "ColorPalette.h"
#include "ContentsDataLoader.h"
#include "CoreBookAnnotation.h"
#include "CoreBookInfo.h"
#include "Dispatch.h"
#include "Images.h"
#include "OrvelButton.h"
#include "Utilities.h"

#include <QMouseEvent>
#include <algorithm>
#include <QPixmap>

namespace {

constexpr int kTitleHeight = 30;
constexpr int kPictureWidth = 100;
// The picture starts 5 below the title, so it needs a row height of at least 30 + 5 + 140 = 175 to
// fit.
constexpr int kPictureHeight = 140;

void fill(QWidget *widget, quint32 color, qreal alpha)
{
    // Without this a plain child widget does not paint its Window colour, and the palette set
    // below would have no effect.
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colorWithHexValue(color, alpha));
    widget->setPalette(palette);
}

QLabel *textLabel(QWidget *parent, quint32 color, int pixelSize)
{
    auto *label = new QLabel(parent);
    // Keeps the label from reading a text that looks like markup as rich text.
    label->setTextFormat(Qt::PlainText);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colorWithHexValue(color, 1.0));
    label->setPalette(palette);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    label->setFont(font);
    return label;
}

} // namespace

ScraplistTableCellView::ScraplistTableCellView(QWidget *parent)
    : QWidget(parent)
{
    setFixedHeight(kRowHeight);
    setAttribute(Qt::WA_Hover, true);

    titleView = new QWidget(this);
    fill(titleView, 0x4E6685, 1.0);
    // Stays opaque white beneath bodyBackgroundView, so that the translucent dimming colour blends
    // with white. The labels, the picture and the check box are siblings created later, which puts
    // them above the body.
    bodyView = new QWidget(this);
    fill(bodyView, 0xFFFFFF, 1.0);
    bodyBackgroundView = new QWidget(bodyView);
    fill(bodyBackgroundView, 0xFFFFFF, 1.0);
    // Clicks and hover belong to the row.
    bodyView->setAttribute(Qt::WA_TransparentForMouseEvents, true);

    pageTextField = textLabel(titleView, 0xFFFFFF, 14);
    dateTextField = textLabel(this, 0x2B394A, 13);
    // 4.5:1 on the white row and on the dimmed body of the chosen or pointed row.
    timeTextField = textLabel(this, 0x2F4560, 13);
    thumnailView = new QLabel(this);
    thumnailView->setAlignment(Qt::AlignCenter);
    thumnailView->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    for (QLabel *label : {dateTextField.data(), timeTextField.data()})
        label->setAttribute(Qt::WA_TransparentForMouseEvents, true);

    checkButton = new OrvelButton(this);
    checkButton->setNormalImageName(QStringLiteral("menu_scraplist_checkbox_off"));
    checkButton->setFixedSize(20, 20);
    checkButton->hide();
    deleteButton = new OrvelButton(titleView);
    deleteButton->setNormalImageName(QStringLiteral("menu_scraplist_button_delete_normal"));
    deleteButton->setPressedImageName(QStringLiteral("menu_scraplist_button_delete_click"));
    deleteButton->setHoverImageName(QStringLiteral("menu_scraplist_button_delete_rollover"));
    deleteButton->setFixedSize(20, 20);
    layoutParts();
}

void ScraplistTableCellView::scrapListTableCell(const std::shared_ptr<CoreBookAnnotation> &bookmark, bool isEdited,
                                                const QString &isCheckBox, bool isSelected, const QImage &image)
{
    // Set before the thumbnail is requested: requestPdfThumbnail() remembers this bookmark and
    // compares it with the row's when the picture arrives.
    m_bookmark = bookmark;
    m_isEdit = isEdited;
    m_isSelete = isSelected;

    checkButton->setVisible(isEdited);
    // In edit mode the picture moves right to clear the check box, which covers x from 6 to 26.
    // The new offset takes effect in layoutParts() at the end.
    m_thumnailImageXplace = isEdited ? 30 : 10;
    // Only the exact text "YES" shows the box as checked.
    checkButton->setNormalImageName(isCheckBox == QLatin1String("YES") ? QStringLiteral("menu_scraplist_checkbox_on")
                                                                       : QStringLiteral("menu_scraplist_checkbox_off"));
    checkButton->update();

    if (isSelected)
        setBodyBackground(0x0A1420, 0.3);
    else
        setBodyBackground(0xFFFFFF, 1.0);

    // Clears the former bookmark's picture first, so that it does not stay on show while a PDF
    // thumbnail is on its way, or for a book that is neither comic nor PDF.
    setPicture(QImage());
    const auto book = ContentsDataLoader::sharedInstance().bookInfo();
    if (book && bookmark) {
        if (book->isComic())
            setPicture(image);
        else if (book->isPDF())
            requestPdfThumbnail(bookmark->fileIndex - 1);
    }

    if (bookmark) {
        pageTextField->setText(QString::number(bookmark->fileIndex) + QLatin1Char('P'));
        const QDateTime date = Utilities::dateFromString(bookmark->modifiedTime);
        // An unreadable time gives empty texts.
        dateTextField->setText(Utilities::dateStringFromDate(date, QStringLiteral("yyyy-MM-dd")));
        timeTextField->setText(Utilities::dateStringFromDate(date, QStringLiteral("HH:mm")));
    } else {
        pageTextField->clear();
        dateTextField->clear();
        timeTextField->clear();
    }
    layoutParts();
}

void ScraplistTableCellView::requestPdfThumbnail(int pageIndex)
{
    // The handler runs on the loader's worker: hand the path over and return.
    // The row may show another bookmark by the time it arrives, or be gone.
    QPointer<ScraplistTableCellView> row(this);
    // Held weakly, so that a pending request does not keep a removed bookmark alive.
    const std::weak_ptr<CoreBookAnnotation> asked = m_bookmark;
    ContentsDataLoader::sharedInstance().makePDFThumbnailFilePathForPageNumber(
        pageIndex, [row, asked](const QString &path) {
            Dispatch::main([row, asked, path]() {
                // Tested here and not in the outer handler, because the row and its m_bookmark
                // belong to the GUI thread. An empty path leaves the picture cleared.
                if (!row || path.isEmpty())
                    return;
                const auto bookmark = asked.lock();
                // Compares the objects, not their contents: another bookmark of the same page does
                // not count as the one asked for.
                if (!bookmark || row->m_bookmark != bookmark)
                    return;
                row->setPicture(QImage(path));
            });
        });
}

QSize ScraplistTableCellView::pictureSize()
{
    return QSize(kPictureWidth, kPictureHeight);
}

void ScraplistTableCellView::setPicture(const QImage &image)
{
    m_picture = image;
    if (image.isNull()) {
        thumnailView->clear();
        return;
    }
    // Scaled for the screen's pixels: the picture keeps its place and size
    // and stays sharp on a high-density display.
    QImage scaled = image.scaled(Images::devicePixels(pictureSize()), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // At a ratio of 2, an image of 200 by 280 pixels then takes 100 by 140 in the label; without
    // the ratio it would be drawn twice as large and cut off.
    scaled.setDevicePixelRatio(Images::pixelRatio());
    thumnailView->setPixmap(QPixmap::fromImage(scaled));
}

// Changes the selection alone, without reloading the picture or the texts as scrapListTableCell()
// does.
void ScraplistTableCellView::setSelete(bool selected)
{
    m_isSelete = selected;
    if (selected)
        setBodyBackground(0x0A1420, 0.3);
    else
        setBodyBackground(0xFFFFFF, 1.0);
}

void ScraplistTableCellView::setBodyBackground(quint32 color, qreal alpha)
{
    fill(bodyBackgroundView, color, alpha);
    bodyBackgroundView->update();
}

void ScraplistTableCellView::layoutParts()
{
    const int w = width();
    titleView->setGeometry(0, 0, w, kTitleHeight);
    pageTextField->setGeometry(10, 0, w / 2, kTitleHeight);
    deleteButton->move(w - 30, (kTitleHeight - 20) / 2);
    bodyView->setGeometry(0, kTitleHeight, w, kRowHeight - kTitleHeight);
    bodyBackgroundView->setGeometry(0, 0, w, kRowHeight - kTitleHeight);
    checkButton->move(6, kTitleHeight + (kRowHeight - kTitleHeight - 20) / 2);
    const int pictureX = m_thumnailImageXplace;
    thumnailView->setGeometry(pictureX, kTitleHeight + 5, kPictureWidth, kPictureHeight);
    // In a row 300 wide the texts start at 10 + 100 + 12 = 122 and are 170 wide; in edit mode they
    // start at 142 and are 150 wide. A very narrow row gives width 0, not a negative one.
    const int textX = pictureX + kPictureWidth + 12;
    dateTextField->setGeometry(textX, kTitleHeight + 40, std::max(0, w - textX - 8), 20);
    timeTextField->setGeometry(textX, kTitleHeight + 62, std::max(0, w - textX - 8), 20);
}

void ScraplistTableCellView::resizeEvent(QResizeEvent *)
{
    // No layout manager places the children, so each change of width has to go through here.
    layoutParts();
}

void ScraplistTableCellView::enterEvent(QEnterEvent *)
{
    // Pointing at a row does not dim it in edit mode, where the dimmed body marks selected rows
    // only.
    if (!m_isEdit)
        setBodyBackground(0x0A1420, 0.3);
}

void ScraplistTableCellView::leaveEvent(QEvent *)
{
    // A selected row keeps its dimmed body when the pointer leaves.
    if (!m_isEdit && !m_isSelete)
        setBodyBackground(0xFFFFFF, 1.0);
}

void ScraplistTableCellView::mouseReleaseEvent(QMouseEvent *event)
{
    // A press that is dragged off the row and released outside does not count as a click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit rowClicked(this);
}
