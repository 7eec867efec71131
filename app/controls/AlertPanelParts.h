#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QSize>
#include <QString>

#include <QList>

class OrvelButton;
class QLabel;
class QWidget;

// Pieces the in-window panels are built from: placement over the parent,
// skinned buttons, plain-text labels and filled areas.
namespace AlertPanelParts {

// The application font at a pixel size.
QFont systemFont(int pixelSize, bool bold = false);

// Places `panel` of `size` over `parent` with its bottom-left origin at half
// the parent's width and height less the offsets, and shows it there.
void placeOver(QWidget *panel, QWidget *parent, const QSize &size, qreal offsetX, qreal offsetY);

// Gives the button the four state images made from one stem.
void skinButton(OrvelButton *button, const QString &stem);

// The panels' grey-blue for secondary text (paths, versions, choices not
// taken) on their white bodies: 0x617A97 a shade darker, as that colour
// itself reads at only 4.4:1 on white.
constexpr quint32 SecondaryTextColor = 0x5F7793;

// A label that shows its text as it stands (never as markup).
QLabel *plainLabel(QWidget *parent, int pixelSize, const QColor &color, bool bold = false);
// The same look given to a label the caller made (an eliding one).
QLabel *stylePlainLabel(QLabel *label, int pixelSize, const QColor &color, bool bold = false);

// A child area filled with a colour, at a bottom-left based frame.
QWidget *filledArea(QWidget *parent, const QColor &color, const QRectF &frame);
void setFill(QWidget *widget, const QColor &color);

// Lets each message show its whole wrapped text. A message whose text needs
// more room than its frame gives takes it; what lies below it moves down,
// areas it lies inside (the body) grow with it, and the panel grows and
// stays centred on the place it was given. The frames of the panel's design
// are its smallest size: a panel fitted again (after a new message) starts
// from them. Answers how many pixels the panel grew.
int fitToMessages(QWidget *panel, const QList<QLabel *> &messages);

// The frame the store panels share: a dark border, a white body above a
// 30-point title bar with its bold title and its close button.
struct TitledPanel {
    QWidget *body = nullptr;
    QWidget *titleBar = nullptr;
    QLabel *title = nullptr;
    OrvelButton *closeButton = nullptr;
};
TitledPanel buildTitledPanel(QWidget *panel, const QSize &size);

} // namespace AlertPanelParts
