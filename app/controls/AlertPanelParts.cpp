#include "AlertPanelParts.h"

#include "ColorPalette.h"
#include "FrameGeometry.h"
#include "OrvelButton.h"

#include <QApplication>
#include <QLabel>
#include <QResizeEvent>
#include <QPointer>
#include <QWidget>

#include <algorithm>

namespace AlertPanelParts {

namespace {

// The panel as its design lays it out, kept the first time its messages are
// fitted, so that a later fit starts from it again.
class DesignLayout : public QObject {
public:
    explicit DesignLayout(QWidget *panel)
        : QObject(panel)
        , size(panel->size())
    {
        setObjectName(QStringLiteral("alertDesignLayout"));
        for (QWidget *child : panel->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            frames.append({child, child->geometry()});
    }

    static DesignLayout *of(QWidget *panel)
    {
        return dynamic_cast<DesignLayout *>(
            panel->findChild<QObject *>(QStringLiteral("alertDesignLayout"), Qt::FindDirectChildrenOnly));
    }

    void restore(QWidget *panel) const
    {
        for (const auto &[child, frame] : frames)
            if (child)
                child->setGeometry(frame);
        // Back to the place it was given, unless it was placed anew since.
        if (panel->pos() == placedAt)
            panel->move(placedAt + QPoint(0, raisedBy));
        panel->resize(size);
    }

    QSize size;
    QList<std::pair<QPointer<QWidget>, QRect>> frames;
    QPoint placedAt;
    int raisedBy = 0;
};

constexpr int MessageGap = 4;

// Grows the one message to its text within the panel; answers the growth.
int fitMessage(QWidget *panel, QLabel *message)
{
    message->setWordWrap(true);
    const QRect frame = message->geometry();
    const int needed = message->heightForWidth(frame.width());
    // The free band between what lies above the message and below it.
    int ceiling = 0;
    int floor = panel->height();
    const QList<QWidget *> siblings = panel->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    const auto encloses = [&frame](const QRect &r) { return r.top() <= frame.top() && r.bottom() >= frame.bottom(); };
    for (QWidget *sibling : siblings) {
        const QRect r = sibling->geometry();
        if (sibling == message || sibling->isHidden() || r.right() < frame.left() || r.left() > frame.right()
            || encloses(r))
            continue;
        if (r.center().y() < frame.center().y())
            ceiling = std::max(ceiling, r.bottom() + 1 + MessageGap);
        else
            floor = std::min(floor, r.top() - MessageGap);
    }
    if (needed <= frame.height() && frame.top() >= ceiling && frame.bottom() < floor)
        return 0;
    // It takes the room above it first, then the panel grows below it.
    const int height = std::max(needed, frame.height());
    int top = std::max(frame.top(), ceiling);
    if (top + height > floor)
        top = std::max(ceiling, floor - height);
    message->setGeometry(frame.left(), top, frame.width(), height);
    const int growth = std::max(0, top + height - floor);
    if (growth == 0)
        return 0;
    for (QWidget *sibling : siblings) {
        const QRect r = sibling->geometry();
        if (sibling == message)
            continue;
        if (r.top() >= floor)
            sibling->move(r.left(), r.top() + growth);
        else if (encloses(r))
            sibling->resize(r.width(), r.height() + growth);
    }
    panel->resize(panel->width(), panel->height() + growth);
    return growth;
}

} // namespace

int fitToMessages(QWidget *panel, const QList<QLabel *> &messages)
{
    DesignLayout *design = DesignLayout::of(panel);
    if (design)
        design->restore(panel);
    else
        design = new DesignLayout(panel);
    QList<QLabel *> shown;
    for (QLabel *message : messages)
        if (message && message->parentWidget() == panel && !message->isHidden())
            shown.append(message);
    std::sort(shown.begin(), shown.end(), [](QLabel *a, QLabel *b) { return a->y() < b->y(); });
    int growth = 0;
    for (QLabel *message : shown)
        growth += fitMessage(panel, message);
    if (!panel->parentWidget())
        return growth;  // placed when it is shown
    // Grown about its centre, and kept inside the view it lies over.
    int y = panel->y() - growth / 2;
    y = std::min(y, panel->parentWidget()->height() - panel->height());
    y = std::max(0, y);
    design->raisedBy = panel->y() - y;
    panel->move(panel->x(), y);
    design->placedAt = panel->pos();
    return growth;
}

QFont systemFont(int pixelSize, bool bold)
{
    QFont font = QApplication::font();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

namespace {

// Keeps a panel placed about the middle of its parent where it was put while
// the parent changes size (a window made smaller, maximised or restored):
// the panel moves by half the change, so that it stays whole in the window
// and keeps the place it was given about the middle, grown panels included.
class MiddleKeeper : public QObject {
public:
    explicit MiddleKeeper(QWidget *panel)
        : QObject(panel)
        , m_panel(panel)
    {
        setObjectName(QStringLiteral("alertMiddleKeeper"));
    }

    void watch(QWidget *parent)
    {
        if (m_parent == parent)
            return;
        if (m_parent)
            m_parent->removeEventFilter(this);
        m_parent = parent;
        if (parent)
            parent->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize && watched == m_parent && m_panel
            && m_panel->parentWidget() == m_parent) {
            const auto *resize = static_cast<QResizeEvent *>(event);
            const QSize before = resize->oldSize();
            if (before.isValid()) {
                const QSize change = resize->size() - before;
                m_panel->move(m_panel->pos() + QPoint(change.width() / 2, change.height() / 2));
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QWidget> m_panel;
    QPointer<QWidget> m_parent;
};

} // namespace

void placeOver(QWidget *panel, QWidget *parent, const QSize &size, qreal offsetX, qreal offsetY)
{
    panel->setParent(parent);
    const QRectF frame(parent->width() / 2.0 - offsetX, parent->height() / 2.0 - offsetY, size.width(), size.height());
    FrameGeometry::setFrame(panel, frame);
    auto *keeper = panel->findChild<MiddleKeeper *>(QStringLiteral("alertMiddleKeeper"), Qt::FindDirectChildrenOnly);
    if (!keeper)
        keeper = new MiddleKeeper(panel);
    keeper->watch(parent);
    panel->show();
    panel->raise();
}

void skinButton(OrvelButton *button, const QString &stem)
{
    button->setNormalImageName(stem + QStringLiteral("_normal"));
    button->setPressedImageName(stem + QStringLiteral("_click"));
    button->setHoverImageName(stem + QStringLiteral("_rollover"));
    button->setFocusedImageName(stem + QStringLiteral("_focus"));
}

QLabel *plainLabel(QWidget *parent, int pixelSize, const QColor &color, bool bold)
{
    return stylePlainLabel(new QLabel(parent), pixelSize, color, bold);
}

QLabel *stylePlainLabel(QLabel *label, int pixelSize, const QColor &color, bool bold)
{
    label->setTextFormat(Qt::PlainText);
    label->setFont(systemFont(pixelSize, bold));
    // Inside a list the label takes the list's text role (it inherits the
    // list's background role), so both roles carry the colour.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    label->setPalette(palette);
    return label;
}

void setFill(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
    widget->setAutoFillBackground(color.isValid());
}

QWidget *filledArea(QWidget *parent, const QColor &color, const QRectF &frame)
{
    auto *area = new QWidget(parent);
    setFill(area, color);
    FrameGeometry::setFrame(area, frame);
    return area;
}

TitledPanel buildTitledPanel(QWidget *panel, const QSize &size)
{
    TitledPanel parts;
    panel->resize(size);
    panel->setFocusPolicy(Qt::StrongFocus);
    setFill(panel, colorWithHexValue(0x0E131B, 1.0));
    const qreal width = size.width();
    parts.body = filledArea(panel, colorWithHexValue(0xFFFFFF, 1.0), QRectF(1, 1, width - 2, 120));
    parts.titleBar = filledArea(panel, colorWithHexValue(0x282E38, 1.0), QRectF(1, 121, width - 2, 30));
    parts.title = plainLabel(parts.titleBar, 13, colorWithHexValue(0xFAFAFA, 1.0), true);
    FrameGeometry::setFrame(parts.title, QRectF(14, 0, 320, 30));
    parts.closeButton = new OrvelButton(parts.titleBar);
    parts.closeButton->setFocusPolicy(Qt::NoFocus);
    skinButton(parts.closeButton, QStringLiteral("popup_button_close"));
    FrameGeometry::setFrame(parts.closeButton, QRectF(width - 2 - 27, 3, 24, 24));
    return parts;
}

} // namespace AlertPanelParts
