/*
 * Shows one annotation as a card whose parts follow the row's width, and reports clicks, marks and
 * delete requests. The record, the edit state and the width can change separately; each change
 * ends in showSentence, which cuts the text again for its present box. Marks and deletions go to
 * the delegate with the record and the row's index, while a plain click goes out as a signal. The
 * text view is a child with its own viewport, so an event filter brings its wheel and click events
 * back to the list and the row.
 */
#include "JOVePubScrapListTableCell.h"

#include "ColorPalette.h"
#include "CoreBookAnnotation.h"
#include "DateFormat.h"
#include "EPubScrapListTableCellDelegate.h"
#include "FrameGeometry.h"
#include "Images.h"
#include "OrvelButton.h"
#include "StringFormat.h"
#include "Utilities.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextLayout>

#include <algorithm>

namespace {

// The reference for the x values in layoutSubviews, which adds the difference between the real
// width and this one.
constexpr int Width = 320;
constexpr int Height = 150;

void fill(QWidget *view, quint32 rgb)
{
    view->setAutoFillBackground(true);
    QPalette palette = view->palette();
    // A widget without a background role of its own takes its parent's, which inside a list's
    // viewport is Base, so both roles get the colour.
    palette.setColor(QPalette::Window, colorWithHexValue(rgb, 1.0));
    palette.setColor(QPalette::Base, colorWithHexValue(rgb, 1.0));
    view->setPalette(palette);
}

// Sizes are in pixels, the unit the row's frames are laid out in, so that a
// full date, time and percentage fit their frames.
QLabel *textLabel(QWidget *parent, int pixelSize, const QColor &color, const QString &text)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    label->setFont(font);
    // In the list the label draws with the list's text role; both carry the colour.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    label->setPalette(palette);
    label->setText(text);
    return label;
}

QLabel *imageView(QWidget *parent, const QString &name, int size)
{
    auto *label = new QLabel(parent);
    label->setAlignment(Qt::AlignCenter);
    // The kind icon is created without a name; its image comes with the record in setScrapData.
    if (!name.isEmpty())
        label->setPixmap(Images::named(name, QSize(size, size)));
    return label;
}

} // namespace

JOVePubScrapListTableCell::JOVePubScrapListTableCell(QWidget *parent)
    : QWidget(parent)
{
    // Sent while the row is hidden, so the resize event waits until the row is shown and its
    // children exist.
    resize(Width, Height);

    scrapListItemHeaderBGView = new QWidget(this);
    fill(scrapListItemHeaderBGView, 0x4E6685);
    scrapListTypeImgView = imageView(scrapListItemHeaderBGView, QString(), 20);
    removeItemBtn = new OrvelButton(scrapListItemHeaderBGView);
    removeItemBtn->setNormalImageName(QStringLiteral("viewermenu_button_delete"));
    removeItemBtn->setPressedImageName(QStringLiteral("viewermenu_button_delete"));
    QObject::connect(removeItemBtn, &OrvelButton::clicked, this, &JOVePubScrapListTableCell::onBtnRemoveItem);
    pagePercentText = textLabel(scrapListItemHeaderBGView, 13, Qt::white, QStringLiteral("0%"));

    scrapListItemContentsBGView = new QWidget(this);
    fill(scrapListItemContentsBGView, 0xFFFFFF);

    // The annotated text comes from the book: plain text only.
    contentTextView = new QPlainTextEdit(this);
    contentTextView->setReadOnly(true);
    contentTextView->setFrameShape(QFrame::NoFrame);
    // The list scrolls, not the row: the text shows what fits and ends with
    // an ellipsis, and the wheel over it moves the list.
    contentTextView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    contentTextView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    contentTextView->setTextInteractionFlags(Qt::NoTextInteraction);
    contentTextView->document()->setDocumentMargin(2);
    QFont textFont = contentTextView->font();
    textFont.setPixelSize(12);
    contentTextView->setFont(textFont);
    QPalette textPalette = contentTextView->palette();
    textPalette.setColor(QPalette::Base, Qt::white);
    textPalette.setColor(QPalette::Text, Qt::black);
    contentTextView->setPalette(textPalette);
    // A scroll area receives wheel and mouse events on its viewport, so the filter has to sit
    // there and not on the text view.
    contentTextView->viewport()->installEventFilter(this);

    scrapListDateImgView = imageView(this, QStringLiteral("viewermenu_icon_date"), 19);
    scrapListDateText = textLabel(this, 12, colorWithHexValue(0x6B6B6B, 1.0), QStringLiteral("0000-00-00"));
    scrapListTimeImgView = imageView(this, QStringLiteral("viewermenu_icon_time"), 19);
    scrapListTimeText = textLabel(this, 12, colorWithHexValue(0x6B6B6B, 1.0), QStringLiteral("00:00"));

    editCheckMarkBtn = new OrvelButton(this);
    editCheckMarkBtn->setCheckable(true);
    editCheckMarkBtn->setNormalImageName(QStringLiteral("menu_scraplist_checkbox_off"));
    editCheckMarkBtn->setPressedImageName(QStringLiteral("menu_scraplist_checkbox_on"));
    editCheckMarkBtn->hide();
    QObject::connect(editCheckMarkBtn, &OrvelButton::clicked, this, &JOVePubScrapListTableCell::onBtnEditCheck);
    // Has to run before the icon is placed: it gives the band its height of 40, against which
    // place turns the icon's y around.
    layoutSubviews();
    // In the band, whose height never changes; its width follows the kind.
    place(scrapListTypeImgView, 10, 10, 20, 20);
}

void JOVePubScrapListTableCell::layoutSubviews()
{
    // The frames are those of a row 320 wide. The list gives its rows its own
    // width: the card keeps its margin on both sides, grows or shrinks with
    // the row, and what sits at its right end moves with that end.
    const int grow = width() - Width;
    // The band comes before its children, whose places depend on its height. In a row 400 wide
    // grow is 80: the band becomes 380 wide and the delete button moves from 235 to 315.
    place(scrapListItemHeaderBGView, 10, 100, std::max(0, 300 + grow), 40);
    place(removeItemBtn, 235 + grow, 10, 20, 20);
    place(pagePercentText, 257 + grow, 8, 40, 20);
    place(scrapListItemContentsBGView, 10, 0, std::max(0, 300 + grow), 100);
    // Edit mode frees x 10 to 40 for the check box. The text still ends at 290 + grow, since 40 +
    // 250 and 20 + 270 are equal, but its box is 30 high in place of 60 and holds fewer lines.
    if (isEditing_)
        place(contentTextView, 40, 60, std::max(0, 250 + grow), 30);
    else
        place(contentTextView, 20, 30, std::max(0, 270 + grow), 60);
    place(scrapListDateImgView, 118 + grow, 10, 19, 19);
    place(scrapListDateText, 144 + grow, 8, 73, 19);
    place(scrapListTimeImgView, 232 + grow, 10, 19, 19);
    place(scrapListTimeText, 255 + grow, 8, 40, 19);
    place(editCheckMarkBtn, 10, 50, 30, 30);
    // The box may have a new size, so the text is fitted last.
    showSentence();
}

void JOVePubScrapListTableCell::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutSubviews();
}

void JOVePubScrapListTableCell::place(QWidget *view, int x, int y, int width, int height)
{
    const QWidget *parent = view->parentWidget();
    // The y counts up from the parent's bottom edge. In a row 150 high the band at y 100, 40 high,
    // gets its top at 150 - 100 - 40 = 10 and ends at 50, where the white part begins.
    view->setGeometry(FrameGeometry::fromBottomLeft(QRectF(x, y, width, height), parent ? parent->height() : Height));
}

QString JOVePubScrapListTableCell::iconNameFor(int annotationType, const QString &highlightColor)
{
    // A bookmark has one image, so its colour is not looked at.
    if (annotationType == 1)
        return QStringLiteral("menu_scraplist_icon_bookmark");
    if (annotationType != 2 && annotationType != 3)
        return QString();
    const bool memo = annotationType == 3;
    const QString base = memo ? QStringLiteral("viewermenu_icon_meno_") : QStringLiteral("viewermenu_icon_highlight_");
    // Yellow is also the answer for a colour not listed below. The comparison is case-sensitive,
    // and "#22bb22" counts as green for a memo but as yellow for a highlight. A memo in "#4169e1"
    // gives "viewermenu_icon_meno_blue".
    QString colour = QStringLiteral("yellow");
    if (highlightColor == QLatin1String("#228b22") || (memo && highlightColor == QLatin1String("#22bb22")))
        colour = QStringLiteral("green");
    else if (highlightColor == QLatin1String("#4169e1"))
        colour = QStringLiteral("blue");
    else if (highlightColor == QLatin1String("#ffc0cb"))
        colour = QStringLiteral("pink");
    else if (highlightColor == QLatin1String("#800080"))
        colour = QStringLiteral("purple");
    else if (highlightColor == QLatin1String("#ff0000"))
        colour = QStringLiteral("line");
    return base + colour;
}

bool JOVePubScrapListTableCell::setScrapData(const std::shared_ptr<CoreBookAnnotation> &scrapData)
{
    if (!scrapData)
        return false;
    // Stored before showSentence, which reads the record from the member; the shared pointer also
    // keeps it alive for the delegate's calls.
    scrapData_ = scrapData;
    showSentence();

    const QString icon = iconNameFor(scrapData->annotationType, scrapData->highlightColor);
    // Null stands for a kind without an image, and then the icon stays as it is.
    if (!icon.isNull()) {
        const bool wide = scrapData->annotationType == 2;
        // A highlight's image is 40 wide and the others 20, so the frame is set with each record;
        // layoutSubviews leaves it alone.
        place(scrapListTypeImgView, 10, 10, wide ? 40 : 20, 20);
        scrapListTypeImgView->setPixmap(Images::named(icon, QSize(wide ? 40 : 20, 20)));
        scrapListTypeImgView->setProperty("imageName", icon);
    }
    pagePercentText->setText(StringFormat::format(QStringLiteral("%d%%"), scrapData->pagePercent));

    const QDateTime modified = Utilities::dateFromString(scrapData->modifiedTime);
    // Without a readable time both labels keep their text, which in a new row is the row of zeros
    // from the constructor.
    if (modified.isValid()) {
        scrapListDateText->setText(DateFormat::format(modified, QStringLiteral("yyyy-MM-dd")));
        scrapListTimeText->setText(DateFormat::format(modified, QStringLiteral("HH:mm")));
    }
    return true;
}

void JOVePubScrapListTableCell::setEditMode(bool editing, bool checked)
{
    isEditing_ = editing;
    // A mark exists in edit mode only: setEditMode(false, true) leaves the row unmarked.
    isCheckedMark_ = editing && checked;
    editCheckMarkBtn->setVisible(editing);
    showMark();
    // Reads isEditing_ to choose the text's box, so the flag is set first.
    layoutSubviews();
}

QString JOVePubScrapListTableCell::fittedText(const QString &text, const QFont &font, int width, int height)
{
    const QFontMetrics metrics(font);
    // At least one line is kept, even in a box lower than a line. With a line spacing of 15, a
    // height of 56 gives 3 lines and a height of 26 gives 1.
    const int maxLines = std::max(1, height / std::max(1, metrics.lineSpacing()));
    QStringList lines;
    for (const QString &paragraph : text.split(QLatin1Char('\n'))) {
        // Each paragraph gets its own layout, because QTextLayout does not break lines at a
        // newline character.
        QTextLayout layout(paragraph, font);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // The width decides where the line breaks, so it must be set before the line's start
            // and length are read.
            line.setLineWidth(width);
            lines.append(paragraph.mid(line.textStart(), line.textLength()));
        }
        layout.endLayout();
        if (paragraph.isEmpty())
            lines.append(QString());
    }
    // Text that fits goes back unchanged, and the view wraps it by itself.
    if (lines.size() <= maxLines)
        return text;
    // The last line that fits takes the rest of the text, cut with an ellipsis.
    QStringList kept = lines.mid(0, maxLines - 1);
    const QString rest = lines.mid(maxLines - 1).join(QLatin1Char(' ')).simplified();
    // The ellipsis is added before cutting, so a short rest that fits the width still shows that
    // text is missing.
    kept.append(metrics.elidedText(rest + QStringLiteral(" \u2026"), Qt::ElideRight, width));
    return kept.join(QLatin1Char('\n'));
}

void JOVePubScrapListTableCell::showSentence()
{
    if (!scrapData_)
        return;
    const int margin = int(contentTextView->document()->documentMargin());
    // A box 270 wide leaves 270 - 4 - 2 = 264. The 2 spare pixels help keep the view from wrapping
    // again a line that fittedText counted as one.
    const int width = std::max(1, contentTextView->width() - 2 * margin - 2);
    const int height = std::max(1, contentTextView->height() - 2 * margin);
    contentTextView->setPlainText(fittedText(scrapData_->sentence, contentTextView->font(), width, height));
    contentTextView->setToolTip(scrapData_->sentence);
    // Brings the first line back to the top after the text is replaced.
    contentTextView->verticalScrollBar()->setValue(0);
}

void JOVePubScrapListTableCell::showMark()
{
    // The button draws its "on" image only while pressed; a marked row shows
    // it at rest too.
    editCheckMarkBtn->setChecked(isCheckedMark_);
    editCheckMarkBtn->setNormalImageName(isCheckedMark_ ? QStringLiteral("menu_scraplist_checkbox_on")
                                                        : QStringLiteral("menu_scraplist_checkbox_off"));
}

void JOVePubScrapListTableCell::onBtnEditCheck()
{
    // The row's own flag decides, not the button's checked state, which the click has toggled as
    // well; showMark then sets the button to match the flag. The delegate is told the new state.
    isCheckedMark_ = !isCheckedMark_;
    showMark();
    if (delegate_)
        delegate_->checkedScrapListItem(isCheckedMark_, scrapData_, cellIdx_);
}

void JOVePubScrapListTableCell::onBtnRemoveItem()
{
    // The row changes nothing itself: taking the record out and removing the row are left to the
    // delegate.
    if (delegate_)
        delegate_->deleteScrapListItem(scrapData_, cellIdx_);
}

void JOVePubScrapListTableCell::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit clicked(cellIdx_);
    QWidget::mouseReleaseEvent(event);
}

bool JOVePubScrapListTableCell::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == contentTextView->viewport() && event->type() == QEvent::Wheel) {
        // The wheel over the text moves the list that holds the row.
        for (QWidget *up = parentWidget(); up; up = up->parentWidget()) {
            // The search starts at the row's parent, so it finds the nearest scroll area around
            // the row and not the text view inside it.
            if (auto *list = qobject_cast<QAbstractScrollArea *>(up)) {
                // sendEvent delivers at once and does not take ownership, as it must be for an
                // event that Qt itself is still dispatching.
                QCoreApplication::sendEvent(list->viewport(), event);
                break;
            }
        }
        // The wheel event ends here even when no list was found, so the text cannot scroll inside
        // the row.
        return true;
    }
    // A release over the text counts as a click on the row; the event is not consumed and goes on
    // to the viewport.
    if (watched == contentTextView->viewport() && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
        emit clicked(cellIdx_);
    return QWidget::eventFilter(watched, event);
}
