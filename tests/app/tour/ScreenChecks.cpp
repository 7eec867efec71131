#include "ScreenChecks.h"

#include "ColorContrast.h"
#include "ElidingLabel.h"
#include "OrvelButton.h"
#include "TarnoGhostButton.h"
#include "TarnoGhostButtonCell.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QTableView>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>
#include <cmath>

namespace ScreenChecks {

namespace {

// The least contrast for text (WCAG 2, level AA).
constexpr double kMinimumContrast = 4.5;
// A sibling covering this share of its parent is a layer, not a neighbour.
constexpr double kLayerShare = 0.9;
// How far (sum of the channels' differences) a text's colour on screen may
// lie from the colour its look gives: anti-aliasing, not another colour.
constexpr int kInkTolerance = 60;
// A panel may leave this share of what it draws unpainted (rounded corners,
// the pointer of a pane to its item).
constexpr double kUnpaintedShare = 0.08;

qint64 area(const QRect &r)
{
    return r.isEmpty() ? 0 : qint64(r.width()) * r.height();
}

QRect globalRect(const QWidget *w)
{
    return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

QString hex(const QColor &c)
{
    return c.name(QColor::HexRgb);
}

QString clip(const QString &text, int length = 28)
{
    QString t = text.simplified();
    return t.size() > length ? t.left(length - 1) + QChar(0x2026) : t;
}

QString rectText(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

QString plainText(const QLabel *label)
{
    // A label that ends a long text in "…" is judged by what it draws.
    if (const auto *eliding = qobject_cast<const ElidingLabel *>(label))
        return eliding->shownText();
    const QString text = label->text();
    const bool rich = label->textFormat() == Qt::RichText
        || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
    if (!rich)
        return text;
    QTextDocument doc;
    doc.setHtml(text);
    return doc.toPlainText();
}

QString buttonText(const QAbstractButton *button)
{
    QString text = button->text();
    // A single '&' marks a mnemonic and is not drawn; "&&" draws one.
    if (!qobject_cast<const OrvelButton *>(button)) {
        text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
        text.remove(QLatin1Char('&'));
        text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    }
    return text;
}

bool insideWebView(const QWidget *w)
{
    for (const QWidget *p = w; p; p = p->parentWidget())
        if (p->inherits("QWebEngineView"))
            return p != w;
    return false;
}

// The viewport of the nearest scroll area around the widget, if any.
const QWidget *scrollViewport(const QWidget *w)
{
    for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget()) {
        if (const auto *area = qobject_cast<const QAbstractScrollArea *>(p->parentWidget()))
            if (area->viewport() == p)
                return p;
        if (p->isWindow())
            break;
    }
    return nullptr;
}

// The widget's rectangle cut by every parent up to its window; the parent
// that cut it when it was cut.
QRect clippedRect(const QWidget *w, const QRect &box, const QWidget **cutBy = nullptr)
{
    QRect r = box;
    for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget()) {
        const QRect before = r;
        r &= globalRect(p);
        if (cutBy && r != before && !*cutBy)
            *cutBy = p;
        if (p->isWindow())
            break;
    }
    return r;
}

// Whether a widget unrelated to `w` that paints its own background lies
// over the point.
bool coveredByPanel(const QWidget *w, const QPoint &globalPoint)
{
    QWidget *hit = QApplication::widgetAt(globalPoint);
    if (!hit || hit == w || w->isAncestorOf(hit) || hit->isAncestorOf(w) || hit->window() != w->window())
        return false;
    for (const QWidget *p = hit; p && !p->isAncestorOf(w); p = p->parentWidget())
        if (p->autoFillBackground() || p->testAttribute(Qt::WA_StyledBackground)
            || p->testAttribute(Qt::WA_OpaquePaintEvent))
            return true;
    return false;
}

// A window of the application shown over the main window (menus, popovers,
// dialogs), not a tooltip.
bool isOverlayWindow(const QWidget *w, const QWidget *main)
{
    return w != main && w->isVisible() && !(w->windowFlags() & Qt::ToolTip) && w->windowType() != Qt::Desktop
        && !w->testAttribute(Qt::WA_DontShowOnScreen);
}

QRect alignedBox(Qt::Alignment alignment, const QSize &size, const QRect &within)
{
    return QStyle::alignedRect(Qt::LeftToRight, alignment, size.boundedTo(within.size()), within);
}

// Where the widget is in its window, "x,y wxh".
QString place(const QWidget *w)
{
    const QRect r = globalRect(w);
    const QPoint origin = w->window()->mapToGlobal(QPoint(0, 0));
    return rectText(r.translated(-origin));
}

// Whether the widget shows a text that its code cut short ("…" at the end
// of a text that fills its box) with no tooltip holding the whole text. An
// eliding label offers its whole text itself.
bool elidedWithoutTip(const QWidget *w, const QString &text)
{
    if (qobject_cast<const ElidingLabel *>(w) || !w->toolTip().trimmed().isEmpty())
        return false;
    const QString trimmed = text.trimmed();
    if (!trimmed.endsWith(QChar(0x2026)) && !trimmed.endsWith(QLatin1String("...")))
        return false;
    const QFontMetrics fm(w->font());
    int has = w->contentsRect().width();
    if (const auto *label = qobject_cast<const QLabel *>(w))
        has -= 2 * label->margin();
    // A short "…" text in a wide box ("불러오는 중…") is whole.
    return fm.horizontalAdvance(trimmed) >= has - 3 * fm.averageCharWidth();
}

// What a widget paints, drawn alone with its children: the box around
// its opaque pixels (a panel's widget may be larger than the panel it draws,
// under a half-clear backdrop) and the share of that box left unpainted,
// where the screen below shows through.
struct Ground {
    QRect drawn;  // in the widget
    double unpainted = 0.0;
};

Ground paintedGround(QWidget *w)
{
    Ground out;
    if (w->size().isEmpty())
        return out;
    QImage image(w->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    w->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    int left = image.width(), right = -1, top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(line[x]) >= 250) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    }
    if (right < 0)
        return out;
    out.drawn = QRect(QPoint(left, top), QPoint(right, bottom));
    qint64 unpainted = 0;
    for (int y = top; y <= bottom; ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = left; x <= right; ++x)
            if (qAlpha(line[x]) < 250)
                ++unpainted;
    }
    out.unpainted = double(unpainted) / double(area(out.drawn));
    return out;
}

} // namespace

TextColours sampleText(const QImage &image, const QRect &box, const QColor &nominal)
{
    TextColours out;
    const QRect r = box & image.rect();
    if (r.isEmpty())
        return out;
    struct Bucket {
        int count = 0;
        qint64 r = 0, g = 0, b = 0;
        QColor mean() const { return QColor(int(r / count), int(g / count), int(b / count)); }
    };
    QHash<int, Bucket> buckets;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb px = line[x];
            const int key = ((qRed(px) >> 3) << 10) | ((qGreen(px) >> 3) << 5) | (qBlue(px) >> 3);
            Bucket &b = buckets[key];
            ++b.count;
            b.r += qRed(px);
            b.g += qGreen(px);
            b.b += qBlue(px);
        }
    }
    const Bucket *background = nullptr;
    for (const Bucket &b : buckets)
        if (!background || b.count > background->count)
            background = &b;
    out.background = background->mean();
    out.text = out.background;
    // The glyphs' cores: the contrast that enough pixels reach, so that the
    // anti-aliased edges and a stray pixel do not decide.
    const int least = std::max(3, std::min(6, int(area(r) / 500)));
    QList<QPair<double, const Bucket *>> ink;
    for (const Bucket &b : buckets)
        if (&b != background)
            ink.append({ColorContrast::ratio(b.mean(), out.background), &b});
    std::sort(ink.begin(), ink.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    double best = 1.0;
    int reached = 0;
    for (const auto &[ratio, bucket] : ink) {
        reached += bucket->count;
        if (reached >= least) {
            best = ratio;
            out.text = bucket->mean();
            break;
        }
    }
    out.ink = best >= 1.15;
    out.ratio = best;
    // Thin glyphs may not reach their full colour on any pixel. When what
    // was seen lies on the way from the background to the colour the text
    // is drawn in, the drawn colour is the text's colour.
    if (out.ink && nominal.isValid()) {
        const double nr = ColorContrast::ratio(nominal, out.background);
        const double dx = nominal.red() - out.background.red();
        const double dy = nominal.green() - out.background.green();
        const double dz = nominal.blue() - out.background.blue();
        const double len2 = dx * dx + dy * dy + dz * dz;
        if (nr > best && len2 > 0) {
            const double tx = out.text.red() - out.background.red();
            const double ty = out.text.green() - out.background.green();
            const double tz = out.text.blue() - out.background.blue();
            const double t = (tx * dx + ty * dy + tz * dz) / len2;
            const double px = tx - t * dx, py = ty - t * dy, pz = tz - t * dz;
            if (t >= 0.6 && std::sqrt(px * px + py * py + pz * pz) < 40.0) {
                out.text = nominal;
                out.ratio = nr;
            }
        }
    }
    return out;
}

bool takesInput(const QWidget *w)
{
    if (!w->isEnabled() || w->testAttribute(Qt::WA_TransparentForMouseEvents))
        return false;
    if (const auto *edit = qobject_cast<const QPlainTextEdit *>(w))
        return !edit->isReadOnly();
    if (const auto *edit = qobject_cast<const QTextEdit *>(w))
        return !edit->isReadOnly();
    return qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QLineEdit *>(w)
        || qobject_cast<const QAbstractSlider *>(w) || qobject_cast<const QComboBox *>(w)
        || qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QAbstractItemView *>(w)
        || QString::fromLatin1(w->metaObject()->className()).contains(QLatin1String("Slider"));
}

// Whether a widget over others is a layer a reader sees or means: it paints
// (a dimmer, a viewer, a panel's ground), it is a backdrop button that
// closes what is open, or it holds what is shown over the others. A bare
// widget that paints nothing and holds nothing is no layer: what it covers
// looks clickable and is not.
bool isLayer(const QWidget *w)
{
    // A bare widget without children over nearly all of its parent exists
    // only to catch the pointer: a blocking layer.
    if (w->children().isEmpty())
        return true;
    if (w->autoFillBackground() || w->testAttribute(Qt::WA_StyledBackground) || w->testAttribute(Qt::WA_OpaquePaintEvent)
        || qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QAbstractScrollArea *>(w))
        return true;
    for (const QObject *child : w->children())
        if (const auto *cw = qobject_cast<const QWidget *>(child); cw && !cw->isWindow() && cw->isVisible())
            return true;
    return false;
}

bool behindLayer(const QWidget *widget)
{
    for (const QWidget *c = widget; c && !c->isWindow(); c = c->parentWidget()) {
        const QWidget *parent = c->parentWidget();
        if (!parent)
            break;
        const QRect whole = parent->rect();
        const QObjectList kids = parent->children();
        for (qsizetype i = kids.indexOf(const_cast<QWidget *>(c)) + 1; i < kids.size(); ++i) {
            const auto *sibling = qobject_cast<const QWidget *>(kids.at(i));
            if (!sibling || sibling->isWindow() || !sibling->isVisible()
                || sibling->testAttribute(Qt::WA_TransparentForMouseEvents) || !isLayer(sibling))
                continue;
            if (area(sibling->geometry() & whole) >= kLayerShare * area(whole) && area(whole) > 0
                && sibling->geometry().contains(c->geometry().center()))
                return true;
        }
    }
    const QWidget *modal = QApplication::activeModalWidget();
    return modal && modal != widget->window() && modal->isVisible();
}

Checker::Checker(QWidget *mainWindow)
    : m_main(mainWindow)
{
}

QString Checker::describe(const QWidget *w)
{
    if (!w)
        return QStringLiteral("(none)");
    QString out = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty())
        out += QLatin1Char('#') + w->objectName();
    QString text;
    if (const auto *l = qobject_cast<const QLabel *>(w))
        text = plainText(l);
    else if (const auto *b = qobject_cast<const QAbstractButton *>(w))
        text = b->text();
    else if (const auto *e = qobject_cast<const QLineEdit *>(w))
        text = e->text().isEmpty() ? e->placeholderText() : e->text();
    if (!text.trimmed().isEmpty())
        out += QStringLiteral(" \u00ab") + clip(text) + QStringLiteral("\u00bb");
    else if (!w->toolTip().isEmpty())
        out += QStringLiteral(" [") + clip(w->toolTip()) + QLatin1Char(']');
    // A picture button is known by its picture.
    if (const auto *picture = qobject_cast<const OrvelButton *>(w); picture && !picture->normalImageName().isEmpty())
        out += QStringLiteral(" {") + picture->normalImageName() + QLatin1Char('}');
    // The nearest of our own classes around it says where it is.
    for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget()) {
        const QString name = QString::fromLatin1(p->metaObject()->className());
        if (!name.startsWith(QLatin1Char('Q')) || !p->objectName().isEmpty()) {
            out += QStringLiteral(" in ") + name;
            if (!p->objectName().isEmpty())
                out += QLatin1Char('#') + p->objectName();
            break;
        }
    }
    return out;
}

void Checker::add(const QString &check, const QString &widget, const QString &value)
{
    findings.append({m_size, m_state, check, widget, value});
}

QImage Checker::grab() const
{
    if (!m_main)
        return QImage();
    const QRect r = globalRect(m_main);
    QScreen *screen = m_main->screen();
    const QPixmap shot = screen->grabWindow(0, r.x() - screen->geometry().x(), r.y() - screen->geometry().y(),
                                            r.width(), r.height());
    QImage image = shot.toImage().convertToFormat(QImage::Format_RGB32);
    image.setDevicePixelRatio(1.0);
    if (image.size() != r.size())
        image = image.scaled(r.size());
    return image;
}

QList<QWidget *> Checker::windows() const
{
    QList<QWidget *> out{m_main};
    for (QWidget *w : QApplication::topLevelWidgets())
        if (isOverlayWindow(w, m_main))
            out.append(w);
    return out;
}

QList<QWidget *> Checker::shownWidgets() const
{
    QList<QWidget *> out;
    for (QWidget *window : windows()) {
        out.append(window);
        for (QWidget *w : window->findChildren<QWidget *>()) {
            if (w->isWindow() || !w->isVisible() || w->size().isEmpty() || insideWebView(w))
                continue;
            out.append(w);
        }
    }
    return out;
}

QImage Checker::check(const QString &size, const QString &state, const Expectations &expectations)
{
    m_size = size;
    m_state = state;
    m_mainRect = globalRect(m_main);
    m_screenRect = m_main->screen()->geometry();
    const QImage image = grab();
    const QList<QWidget *> widgets = shownWidgets();
    for (const QString &note : expectations.notes)
        add(QStringLiteral("state"), QStringLiteral("-"), note);
    checkWindows(expectations);
    checkControls(widgets, expectations);
    checkTexts(widgets, image, expectations);
    checkTables(widgets);
    checkChoices(widgets);
    checkOpaque(widgets, image, expectations);
    checkInks(image, expectations);
    return image;
}

void Checker::checkWindows(const Expectations &expectations)
{
    for (QWidget *w : windows()) {
        if (w == m_main)
            continue;
        const QRect r = globalRect(w);
        if (!m_mainRect.contains(r))
            add(QStringLiteral("window-outside"), describe(w),
                QStringLiteral("window %1 is not inside the main window %2").arg(rectText(r), rectText(m_mainRect)));
    }
    for (const auto &[name, panel] : expectations.panels) {
        if (!panel || !panel->isVisible() || panel->size().isEmpty()) {
            add(QStringLiteral("panel-outside"), name, QStringLiteral("the panel is not shown"));
            continue;
        }
        const QRect r = globalRect(panel);
        if (!m_mainRect.contains(r)) {
            const qint64 seen = area(r & m_mainRect);
            add(QStringLiteral("panel-outside"), name + QStringLiteral(" (") + describe(panel) + QLatin1Char(')'),
                QStringLiteral("panel %1 is %2% inside the window %3")
                    .arg(rectText(r.translated(-m_mainRect.topLeft())))
                    .arg(area(r) ? int(100 * seen / area(r)) : 0)
                    .arg(rectText(QRect(QPoint(0, 0), m_mainRect.size()))));
        }
    }
    for (const auto &[name, bar] : expectations.titled) {
        if (!bar || !bar->isVisible())
            continue;
        bool text = !textItems(bar).isEmpty();
        for (QWidget *child : bar->findChildren<QWidget *>())
            text = text || (child->isVisible() && !textItems(child).isEmpty());
        if (!text)
            add(QStringLiteral("untitled"), name + QStringLiteral(" (") + describe(bar) + QLatin1Char(')'),
                QStringLiteral("the bar shows no text"));
    }
    for (const auto &[name, control] : expectations.shown) {
        if (!control)
            add(QStringLiteral("not-shown"), name, QStringLiteral("the control does not exist"));
        else if (!control->isVisible() || control->size().isEmpty())
            add(QStringLiteral("not-shown"), name + QStringLiteral(" (") + describe(control) + QLatin1Char(')'),
                QStringLiteral("the control is hidden"));
        else if (!m_mainRect.contains(globalRect(control)))
            add(QStringLiteral("not-shown"), name + QStringLiteral(" (") + describe(control) + QLatin1Char(')'),
                QStringLiteral("the control lies outside the window at %1")
                    .arg(rectText(globalRect(control).translated(-m_mainRect.topLeft()))));
    }
}

void Checker::checkControls(const QList<QWidget *> &widgets, const Expectations &expectations)
{
    // The panels the state opened lie over what is below them on purpose.
    const auto inOpenPanel = [&expectations](const QWidget *hit) {
        for (const auto &panel : expectations.panels)
            if (panel.second && (panel.second == hit || panel.second->isAncestorOf(hit)))
                return true;
        return false;
    };
    for (QWidget *w : widgets) {
        if (w->isWindow() || !takesInput(w))
            continue;
        const QRect r = globalRect(w);
        const QRect windowRect = globalRect(w->window());
        // A button as large as half its window is a backdrop or blocking
        // layer, not a control one aims at.
        if (qobject_cast<QAbstractButton *>(w) && area(r) * 2 >= area(windowRect))
            continue;
        // A flat button with neither text nor icon paints nothing: a
        // click-catcher behind a panel, not a control one sees.
        if (auto *push = qobject_cast<QPushButton *>(w);
            push && push->isFlat() && push->icon().isNull() && push->text().isEmpty())
            continue;
        if (behindLayer(w))
            continue;
        const QRect local = r.translated(-m_mainRect.topLeft());
        QRect visible = r;
        if (const QWidget *viewport = scrollViewport(w)) {
            // Scrolled out of sight or partly in: the reader scrolls to it.
            visible = r & clippedRect(viewport, globalRect(viewport));
            if (visible.isEmpty())
                continue;
        } else {
            const QWidget *cutBy = nullptr;
            visible = clippedRect(w, r, &cutBy);
            if (visible.isEmpty()) {
                add(QStringLiteral("cut-off"), describe(w),
                    QStringLiteral("at %1 wholly outside its parent %2").arg(place(w), describe(cutBy)));
                continue;
            }
            if (visible != r)
                add(QStringLiteral("cut-off"), describe(w),
                    QStringLiteral("at %1 shows %2x%3 of %4x%5, cut by %6")
                        .arg(place(w)).arg(visible.width()).arg(visible.height()).arg(r.width()).arg(r.height())
                        .arg(describe(cutBy)));
        }
        if (w->window() == m_main && !m_mainRect.contains(r))
            add(QStringLiteral("outside-window"), describe(w),
                QStringLiteral("at %1 in a window of %2x%3")
                    .arg(rectText(local)).arg(m_mainRect.width()).arg(m_mainRect.height()));
        if (!m_screenRect.contains(visible)) {
            add(QStringLiteral("off-screen"), describe(w),
                QStringLiteral("at %1 on a screen of %2x%3")
                    .arg(rectText(visible.translated(-m_screenRect.topLeft())))
                    .arg(m_screenRect.width()).arg(m_screenRect.height()));
            continue;
        }
        // A list is reached anywhere on it; what lies over its middle is a
        // pane of its own.
        if (qobject_cast<QAbstractItemView *>(w))
            continue;
        // The control is what the pointer finds at its centre.
        const QPoint centre = visible.center();
        QWidget *hit = QApplication::widgetAt(centre);
        if (hit != w && !(hit && w->isAncestorOf(hit))) {
            if (hit && hit->window() != w->window() && isOverlayWindow(hit->window(), w->window()))
                ; // under a menu or dialog opened over it
            else if (hit && hit->metaObject() == w->metaObject() && globalRect(hit).contains(r.center()))
                ; // a control drawn over its twin (a field over its frame field)
            else if (hit && inOpenPanel(hit) && !inOpenPanel(w))
                ; // under the panel the state opened
            else if (hit && hit->isAncestorOf(w))
                add(QStringLiteral("covered"), describe(w),
                    QStringLiteral("at %1 does not answer at its centre; %2 does").arg(place(w), describe(hit)));
            else
                add(QStringLiteral("covered"), describe(w),
                    QStringLiteral("at %1 covered at its centre by %2 at %3")
                        .arg(place(w), describe(hit), hit ? place(hit) : QStringLiteral("-")));
        }
        // An icon-only button says what it does.
        if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            bool hasText = !buttonText(button).trimmed().isEmpty();
            if (auto *tool = qobject_cast<QToolButton *>(button); tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
                hasText = false;
            for (const QLabel *label : button->findChildren<QLabel *>())
                hasText = hasText || (label->isVisible() && !plainText(label).trimmed().isEmpty());
            // A flat button with neither text nor icon paints nothing: a
            // click-catcher, not a control one sees.
            const auto *push = qobject_cast<QPushButton *>(button);
            const bool invisible = push && push->isFlat() && push->icon().isNull();
            if (!hasText && !invisible && button->toolTip().trimmed().isEmpty() && !qobject_cast<QCheckBox *>(button)
                && !qobject_cast<QRadioButton *>(button) && !button->inherits("QTableCornerButton"))
                add(QStringLiteral("no-tooltip"), describe(w), QStringLiteral("a button without text has no tooltip"));
        }
    }
}

QList<Checker::TextItem> Checker::textItems(QWidget *w) const
{
    QList<TextItem> items;
    const QFontMetrics fm(w->font());
    const auto item = [&](const QString &text, const QRect &localBox, const QColor &nominal, const QString &what) {
        if (text.trimmed().isEmpty() || localBox.isEmpty())
            return;
        items.append({w, text, QRect(w->mapToGlobal(localBox.topLeft()), localBox.size()), nominal, what, true});
    };
    if (auto *label = qobject_cast<QLabel *>(w)) {
        if (!label->pixmap().isNull())
            return items;
        const QString text = plainText(label);
        QRect cr = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
        QRect box;
        if (label->wordWrap() || text.contains(QLatin1Char('\n')))
            box = fm.boundingRect(cr, int(label->alignment()) | Qt::TextWordWrap, text) & cr;
        else
            box = alignedBox(label->alignment(), QSize(fm.horizontalAdvance(text), fm.height()), cr);
        item(text, box, label->palette().color(label->foregroundRole()), describe(w));
    } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
        const QString text = buttonText(button);
        if (auto *tool = qobject_cast<QToolButton *>(button); tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
            return items;
        const QSize size(fm.horizontalAdvance(text), fm.height());
        QColor nominal = button->palette().color(QPalette::ButtonText);
        if (auto *orvel = qobject_cast<OrvelButton *>(button); orvel && orvel->titleColor().isValid())
            nominal = orvel->titleColor();
        if (qobject_cast<QCheckBox *>(button) || qobject_cast<QRadioButton *>(button)) {
            item(text, alignedBox(Qt::AlignLeft | Qt::AlignVCenter, size, button->rect().adjusted(20, 0, 0, 0)),
                 nominal, describe(w));
        } else if (auto *ghost = qobject_cast<TarnoGhostButton *>(button);
                   ghost && !ghost->ghostCell()->titleFillRect(ghost->rect()).isEmpty()) {
            // A title over a progress fill is read against the fill where
            // it lies over it and against the ground beside it elsewhere.
            TarnoGhostButtonCell *cell = ghost->ghostCell();
            const QRect box = alignedBox(Qt::AlignCenter, size, cell->titleRectForFrame(ghost->rect()));
            const int edge = int(cell->titleFillRect(ghost->rect()).right());
            const QRect over(box.left(), box.top(), std::min(box.right(), edge - 2) - box.left() + 1, box.height());
            const QRect beside(std::max(box.left(), edge + 3), box.top(), box.right() - std::max(box.left(), edge + 3) + 1,
                               box.height());
            if (over.width() >= 6)
                item(text, over, cell->titleColorOverFill(), describe(w) + QStringLiteral(" over its fill"));
            if (beside.width() >= 6)
                item(text, beside, cell->currentTitleColor(), describe(w) + QStringLiteral(" beside its fill"));
        } else {
            QRect within = button->rect();
            if (!qobject_cast<OrvelButton *>(button) && !button->icon().isNull())
                within.setLeft(within.left() + button->iconSize().width() + 4);
            item(text, alignedBox(Qt::AlignCenter, size, within), nominal, describe(w));
        }
    } else if (auto *edit = qobject_cast<QLineEdit *>(w)) {
        if (edit->echoMode() != QLineEdit::Normal)
            return items;
        const QMargins m = edit->textMargins();
        const QRect cr = edit->rect().adjusted(3 + m.left(), 1 + m.top(), -3 - m.right(), -1 - m.bottom());
        item(edit->text(), alignedBox(edit->alignment(), QSize(fm.horizontalAdvance(edit->text()), fm.height()), cr),
             edit->palette().color(QPalette::Text), describe(w));
    } else if (auto *area = qobject_cast<QAbstractScrollArea *>(w);
               area && (qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QTextEdit *>(w))) {
        QString text = qobject_cast<QPlainTextEdit *>(w) ? static_cast<QPlainTextEdit *>(w)->toPlainText()
                                                         : static_cast<QTextEdit *>(w)->toPlainText();
        text = text.section(QLatin1Char('\n'), 0, 0);
        const QRect vp = area->viewport()->geometry();
        const QRect box(vp.left() + 4, vp.top() + 4, std::min(fm.horizontalAdvance(text), vp.width() - 8), fm.height());
        item(text, box, w->palette().color(QPalette::Text), describe(w));
    } else if (auto *header = qobject_cast<QHeaderView *>(w)) {
        QAbstractItemModel *model = header->model();
        if (!model)
            return items;
        const int count = header->orientation() == Qt::Horizontal ? model->columnCount(header->rootIndex())
                                                                   : model->rowCount(header->rootIndex());
        for (int s = 0; s < count && s < 60; ++s) {
            if (header->isSectionHidden(s) || header->sectionSize(s) <= 0)
                continue;
            const QString text = model->headerData(s, header->orientation(), Qt::DisplayRole).toString();
            const int pos = header->sectionViewportPosition(s);
            const QRect cell = header->orientation() == Qt::Horizontal
                ? QRect(pos, 0, header->sectionSize(s), header->height())
                : QRect(0, pos, header->width(), header->sectionSize(s));
            const QRect box = alignedBox(header->defaultAlignment(), QSize(fm.horizontalAdvance(text), fm.height()),
                                         cell.adjusted(4, 0, -4, 0)) & header->viewport()->geometry();
            item(text, box, header->palette().color(QPalette::ButtonText),
                 describe(w) + QStringLiteral(" section ") + QString::number(s));
        }
    } else if (auto *view = qobject_cast<QAbstractItemView *>(w)) {
        QAbstractItemModel *model = view->model();
        if (!model)
            return items;
        QWidget *viewport = view->viewport();
        const QRect shown = viewport->rect();
        QList<QModelIndex> indexes;
        if (auto *tree = qobject_cast<QTreeView *>(view)) {
            for (QModelIndex i = tree->indexAt(QPoint(1, 1)); i.isValid() && indexes.size() < 80; i = tree->indexBelow(i)) {
                if (tree->visualRect(i).top() > shown.bottom())
                    break;
                for (int c = 0; c < model->columnCount(i.parent()); ++c)
                    indexes.append(i.siblingAtColumn(c));
            }
        } else {
            for (int r = 0; r < model->rowCount(view->rootIndex()) && indexes.size() < 120; ++r)
                for (int c = 0; c < model->columnCount(view->rootIndex()); ++c) {
                    const QModelIndex i = model->index(r, c, view->rootIndex());
                    if (view->visualRect(i).intersects(shown))
                        indexes.append(i);
                }
        }
        for (const QModelIndex &i : indexes) {
            // A row drawn by a widget of its own (an index widget, or one
            // the list places on its viewport) is looked at as that widget.
            if (view->indexWidget(i) || viewport->childAt(view->visualRect(i).center()))
                continue;
            const QString text = i.data(Qt::DisplayRole).toString();
            if (text.trimmed().isEmpty())
                continue;
            // Delegates place their text where they like: the whole cell
            // (clear of its edge lines and its icon) is looked at.
            QRect cell = view->visualRect(i).adjusted(2, 2, -2, -2);
            if (!i.data(Qt::DecorationRole).isNull())
                cell.setLeft(cell.left() + (view->iconSize().isValid() ? view->iconSize().width() : 16) + 4);
            const QRect box = cell & shown;
            QColor nominal = view->palette().color(view->selectionModel() && view->selectionModel()->isSelected(i)
                                                       ? QPalette::HighlightedText
                                                       : QPalette::Text);
            if (i.data(Qt::ForegroundRole).canConvert<QBrush>())
                nominal = i.data(Qt::ForegroundRole).value<QBrush>().color();
            if (box.isEmpty())
                continue;
            items.append({w, text, QRect(viewport->mapToGlobal(box.topLeft()), box.size()), nominal,
                          describe(w) + QStringLiteral(" cell %1,%2").arg(i.row()).arg(i.column()), false});
        }
    }
    return items;
}

void Checker::checkText(TextItem &t, const QImage &image, QList<TextItem> &shown)
{
    QWidget *w = t.owner;
    const QWidget *cutBy = nullptr;
    const QRect shownInWindow = clippedRect(w, t.box, &cutBy);
    // Off the screen nothing is seen (the controls' check says so).
    const QRect visible = shownInWindow & m_screenRect;
    if (visible.isEmpty())
        return;
    if (w->window() == m_main) {
        // Windows stacked over the main window hide what lies under them.
        for (QWidget *window : windows())
            if (window != m_main && globalRect(window).contains(visible.center()))
                return;
    }
    // Under a panel that paints its own background the text is hidden on
    // purpose (a menu or pane opened over it).
    if (coveredByPanel(w, visible.center()))
        return;
    // A text cut short by the code that set it ("…" at its end, filling its
    // box) keeps its whole text within reach as a tooltip.
    if (elidedWithoutTip(w, t.text))
        add(QStringLiteral("elided"), t.what, QStringLiteral("ends in \u2026 and has no tooltip with the whole text"));
    // Labels and buttons are measured when they do not elide on purpose.
    if (auto *label = qobject_cast<QLabel *>(w); label && (label->wordWrap() || t.text.contains(QLatin1Char('\n')))) {
        // A wrapped text shows all its lines.
        const int margin = label->margin();
        const QRect cr = label->contentsRect().adjusted(margin, margin, -margin, -margin);
        const int needed = QFontMetrics(label->font())
                               .boundingRect(QRect(cr.topLeft(), QSize(cr.width(), 100000)),
                                             int(label->alignment()) | Qt::TextWordWrap, t.text)
                               .height();
        if (needed > cr.height() + 1)
            add(QStringLiteral("text-cut"), t.what,
                QStringLiteral("its lines need %1 px of height, has %2 px").arg(needed).arg(cr.height()));
    } else if (auto *label = qobject_cast<QLabel *>(w)) {
        // A label with a buddy draws its "&" as the underline of the next letter.
        QString drawn = t.text;
        if (label->buddy())
            drawn.remove(QRegularExpression(QStringLiteral("&(?!&)")));
        const int needed = QFontMetrics(label->font()).horizontalAdvance(drawn);
        const int has = label->contentsRect().width() - 2 * label->margin();
        if (needed > has + 1)
            add(QStringLiteral("text-cut"), t.what, QStringLiteral("needs %1 px, has %2 px").arg(needed).arg(has));
    } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
        const int needed = QFontMetrics(button->font()).horizontalAdvance(t.text);
        if (needed > button->width())
            add(QStringLiteral("text-cut"), t.what,
                QStringLiteral("title needs %1 px, button is %2 px").arg(needed).arg(button->width()));
    }
    if (shownInWindow != t.box && !scrollViewport(w) && !qobject_cast<QAbstractItemView *>(w)
        && !qobject_cast<QAbstractItemView *>(w->parentWidget()))
        add(QStringLiteral("text-cut"), t.what,
            QStringLiteral("shows %1x%2 of %3x%4, cut by %5")
                .arg(shownInWindow.width()).arg(shownInWindow.height()).arg(t.box.width()).arg(t.box.height())
                .arg(describe(cutBy)));
    const TextColours colours =
        sampleText(image, visible.adjusted(-1, -1, 1, 1).translated(-m_mainRect.topLeft()), t.nominal);
    // ORVEL_TOUR_DUMP=<part of a state's name> lists every text measured
    // in those states, to look into a finding.
    if (!qEnvironmentVariable("ORVEL_TOUR_DUMP").isEmpty() && m_state.contains(qEnvironmentVariable("ORVEL_TOUR_DUMP")))
        qWarning("DUMP %s | %s | box %d,%d %dx%d | %s on %s %.2f", qPrintable(m_state), qPrintable(t.what), visible.x() - m_mainRect.x(),
                 visible.y() - m_mainRect.y(), visible.width(), visible.height(), qPrintable(hex(colours.text)),
                 qPrintable(hex(colours.background)), colours.ratio);
    if (!colours.ink)
        add(QStringLiteral("contrast"), t.what,
            QStringLiteral("no text visible on %1 (drawn in %2)").arg(hex(colours.background), hex(t.nominal)));
    else if (colours.ratio < kMinimumContrast)
        add(QStringLiteral("contrast"), t.what,
            QStringLiteral("%1:1 (%2 on %3)").arg(colours.ratio, 0, 'f', 2).arg(hex(colours.text), hex(colours.background)));
    t.box = visible;
    shown.append(t);
}

void Checker::checkTexts(const QList<QWidget *> &widgets, const QImage &image, const Expectations &expectations)
{
    QList<TextItem> shown;
    for (QWidget *w : widgets) {
        if (!w->isEnabled() || behindLayer(w))
            continue;  // disabled controls are exempt; what lies under a layer is not seen
        for (TextItem &t : textItems(w))
            checkText(t, image, shown);
    }
    for (const PaintedText &p : expectations.paintedTexts) {
        if (!p.owner || !p.owner->isVisible() || behindLayer(p.owner) || p.text.trimmed().isEmpty())
            continue;
        TextItem t{p.owner, p.text, QRect(p.owner->mapToGlobal(p.box.topLeft()), p.box.size()), p.nominal,
                   p.what + QStringLiteral(" \u00ab") + clip(p.text) + QStringLiteral("\u00bb"), true};
        checkText(t, image, shown);
    }
    // Two texts drawn over each other.
    for (int i = 0; i < shown.size(); ++i)
        for (int j = i + 1; j < shown.size(); ++j) {
            const TextItem &a = shown.at(i);
            const TextItem &b = shown.at(j);
            // A button's title and a label inside it are two texts too.
            if (a.owner == b.owner || !a.tight || !b.tight)
                continue;
            const qint64 overlap = area(a.box & b.box);
            if (overlap > 0 && overlap * 4 >= std::min(area(a.box), area(b.box)))
                add(QStringLiteral("text-overlap"), a.what, QStringLiteral("drawn over %1").arg(b.what));
        }
}

namespace {

// Whether the text's glyphs show in the picture at the box: the pixels
// under the glyphs (as the font draws them, the box allowed to be off by three
// pixels) are much nearer the text's colour than the pixels between them.
bool glyphsShow(const QImage &image, const QRect &box, const QString &text, const QFont &font, const QColor &colour)
{
    QImage mask(box.size(), QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    {
        QPainter painter(&mask);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(mask.rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    }
    const auto distance = [&colour](QRgb p) {
        return std::abs(qRed(p) - colour.red()) + std::abs(qGreen(p) - colour.green()) + std::abs(qBlue(p) - colour.blue());
    };
    // A text in the colour of what now lies over it cannot be seen there:
    // the cover's own texts on that ground would only look like its glyphs.
    QHash<QRgb, int> grounds;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            if (image.rect().contains(x, y))
                ++grounds[image.pixel(x, y)];
    QRgb ground = 0;
    int most = 0;
    for (auto it = grounds.cbegin(); it != grounds.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            ground = it.key();
        }
    if (most > 0 && distance(ground) <= 60)
        return false;
    for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx) {
            qint64 onSum = 0, offSum = 0, on = 0, off = 0;
            for (int y = 0; y < mask.height(); ++y)
                for (int x = 0; x < mask.width(); ++x) {
                    const QPoint p = box.topLeft() + QPoint(x + dx, y + dy);
                    if (!image.rect().contains(p))
                        continue;
                    const int d = distance(image.pixel(p));
                    if (qAlpha(mask.pixel(x, y)) > 160) {
                        onSum += d;
                        ++on;
                    } else if (qAlpha(mask.pixel(x, y)) == 0) {
                        offSum += d;
                        ++off;
                    }
                }
            if (on >= 12 && off > 0 && double(offSum) / off > 60.0
                && double(onSum) / on < 0.6 * (double(offSum) / off))
                return true;
        }
    return false;
}

} // namespace

void Checker::checkOpaque(const QList<QWidget *> &widgets, const QImage &image, const Expectations &expectations)
{
    // A panel opened over the screen paints all of its ground: nothing
    // below shows through it (the pointer of a pane to its item aside).
    for (const auto &[name, panel] : expectations.panels) {
        if (!panel || !panel->isVisible() || panel->isWindow())
            continue;
        const Ground ground = paintedGround(panel);
        if (ground.unpainted > kUnpaintedShare)
            add(QStringLiteral("see-through"), name + QStringLiteral(" (") + describe(panel) + QLatin1Char(')'),
                QStringLiteral("%1% of the panel paints nothing: the screen below shows through")
                    .arg(int(ground.unpainted * 100)));
    }
    // A view over the screens below hides their texts.
    for (const auto &[name, cover] : expectations.opaque) {
        if (!cover || !cover->isVisible())
            continue;
        const QRect covered = globalRect(cover) & m_mainRect;
        QStringList through;
        for (QWidget *w : widgets) {
            if (w == cover || cover->isAncestorOf(w) || w->isAncestorOf(cover) || w->window() != cover->window())
                continue;
            for (const TextItem &t : textItems(w)) {
                const QRect box = clippedRect(w, t.box);
                if (!t.tight || box != t.box || !covered.contains(box) || !t.nominal.isValid()
                    || t.text.contains(QLatin1Char('\n')))
                    continue;
                if (glyphsShow(image, box.translated(-m_mainRect.topLeft()), t.text, w->font(), t.nominal))
                    through.append(t.what);
            }
        }
        if (!through.isEmpty())
            add(QStringLiteral("see-through"), name + QStringLiteral(" (") + describe(cover) + QLatin1Char(')'),
                QStringLiteral("texts of the screen below show through: %1").arg(clip(through.join(QStringLiteral("; ")), 160)));
    }
}

void Checker::checkInks(const QImage &image, const Expectations &expectations)
{
    for (const Expectations::Ink &ink : expectations.inks) {
        if (!ink.widget || !ink.widget->isVisible()) {
            add(QStringLiteral("ink"), ink.name, QStringLiteral("the text is not shown"));
            continue;
        }
        for (const TextItem &t : textItems(ink.widget)) {
            const QRect box = clippedRect(t.owner, t.box) & m_mainRect;
            // Measured from the pixels alone: the widget's own claim of its
            // colour must not decide.
            const TextColours seen = sampleText(image, box.adjusted(-1, -1, 1, 1).translated(-m_mainRect.topLeft()));
            const int distance = std::abs(seen.text.red() - ink.colour.red())
                + std::abs(seen.text.green() - ink.colour.green()) + std::abs(seen.text.blue() - ink.colour.blue());
            if (!seen.ink || distance > kInkTolerance)
                add(QStringLiteral("ink"), ink.name + QStringLiteral(" (") + t.what + QLatin1Char(')'),
                    QStringLiteral("drawn in %1, the look gives %2").arg(hex(seen.text), hex(ink.colour)));
        }
    }
}

void Checker::checkChoices(const QList<QWidget *> &widgets)
{
    // A row of choice buttons titled only "1", "2", "3"… does not say what
    // each choice does.
    QHash<const QWidget *, QList<QAbstractButton *>> numbered;
    for (QWidget *w : widgets) {
        auto *button = qobject_cast<QAbstractButton *>(w);
        if (!button || behindLayer(button))
            continue;
        bool digit = false;
        const QString text = buttonText(button).trimmed();
        text.toInt(&digit);
        if (digit && text.size() == 1)
            numbered[button->parentWidget()].append(button);
    }
    for (auto it = numbered.cbegin(); it != numbered.cend(); ++it) {
        QMap<int, QStringList> rows;  // y -> titles
        QMap<int, QAbstractButton *> first;
        for (QAbstractButton *b : it.value()) {
            rows[b->y()].append(buttonText(b).trimmed());
            if (!first.contains(b->y()))
                first[b->y()] = b;
        }
        for (auto row = rows.cbegin(); row != rows.cend(); ++row)
            if (row.value().size() >= 3)
                add(QStringLiteral("numbered-choices"), describe(first.value(row.key())),
                    QStringLiteral("a row of choices titled %1 says nothing of what each sets").arg(row.value().join(QLatin1Char(' '))));
    }
}

void Checker::checkTables(const QList<QWidget *> &widgets)
{
    for (QWidget *w : widgets) {
        if (behindLayer(w))
            continue;
        if (auto *header = qobject_cast<QHeaderView *>(w)) {
            QAbstractItemModel *model = header->model();
            if (!model)
                continue;
            const bool horizontal = header->orientation() == Qt::Horizontal;
            const int count = horizontal ? model->columnCount(header->rootIndex()) : model->rowCount(header->rootIndex());
            QStringList numbers;
            int empty = 0, sections = 0;
            for (int s = 0; s < count && s < 200; ++s) {
                if (header->isSectionHidden(s) || header->sectionSize(s) <= 0)
                    continue;
                ++sections;
                const QString text = model->headerData(s, header->orientation(), Qt::DisplayRole).toString();
                if (text.trimmed().isEmpty())
                    ++empty;
                else if (text == QString::number(s + 1))
                    numbers.append(text);
            }
            if (!numbers.isEmpty())
                add(QStringLiteral("default-header"), describe(w),
                    QStringLiteral("%1 header shows Qt's numbers %2")
                        .arg(horizontal ? QStringLiteral("column") : QStringLiteral("row"), clip(numbers.join(QLatin1Char(' ')), 40)));
            if (sections > 0 && empty == sections)
                add(QStringLiteral("default-header"), describe(w),
                    QStringLiteral("%1 header of %2 empty sections")
                        .arg(horizontal ? QStringLiteral("column") : QStringLiteral("row")).arg(empty));
            continue;
        }
        auto *view = qobject_cast<QAbstractItemView *>(w);
        if (!view || !view->model() || view->model()->rowCount(view->rootIndex()) == 0)
            continue;
        const int viewportWidth = view->viewport()->width();
        // The rows follow the list's width.
        if (auto *table = qobject_cast<QTableView *>(view)) {
            int total = 0;
            for (int c = 0; c < view->model()->columnCount(view->rootIndex()); ++c)
                if (!table->isColumnHidden(c))
                    total += table->columnWidth(c);
            if (total > 0 && total < viewportWidth * 95 / 100 - 2)
                add(QStringLiteral("row-width"), describe(w),
                    QStringLiteral("columns end at %1 of %2 px").arg(total).arg(viewportWidth));
        } else if (auto *tree = qobject_cast<QTreeView *>(view)) {
            int total = 0;
            for (int c = 0; c < view->model()->columnCount(view->rootIndex()); ++c)
                if (!tree->isColumnHidden(c))
                    total += tree->columnWidth(c);
            if (total > 0 && total < viewportWidth * 95 / 100 - 2)
                add(QStringLiteral("row-width"), describe(w),
                    QStringLiteral("columns end at %1 of %2 px").arg(total).arg(viewportWidth));
        }
        int reported = 0;
        // Row widgets placed on the viewport by the list itself.
        if (!qobject_cast<QHeaderView *>(view)) {
            for (QObject *child : view->viewport()->children()) {
                auto *row = qobject_cast<QWidget *>(child);
                if (!row || !row->isVisible() || row->width() * 5 < viewportWidth * 2
                    || row->height() * 2 > view->viewport()->height() || view->indexAt(row->geometry().center()).isValid() == false)
                    continue;
                if (row->geometry().right() + 1 < viewportWidth * 95 / 100 - 2) {
                    add(QStringLiteral("row-width"), describe(row),
                        QStringLiteral("row ends at %1 of %2 px").arg(row->geometry().right() + 1).arg(viewportWidth));
                    ++reported;
                    break;
                }
            }
        }
        for (int r = 0; r < view->model()->rowCount(view->rootIndex()) && reported == 0; ++r) {
            const QModelIndex i = view->model()->index(r, 0, view->rootIndex());
            QWidget *row = view->indexWidget(i);
            const QRect cell = view->visualRect(i);
            if (!row || !row->isVisible() || !cell.intersects(view->viewport()->rect()))
                continue;
            if (row->width() < cell.width() - 4) {
                add(QStringLiteral("row-width"), describe(row),
                    QStringLiteral("row content is %1 px wide in a row of %2 px").arg(row->width()).arg(cell.width()));
                ++reported;
            }
        }
    }
}

} // namespace ScreenChecks
