#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QRect>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <cmath>

// Checks of what a reader sees, made on the pixels of a grabbed widget.
namespace LookCheck {

// WCAG 2 relative luminance of an sRGB colour.
inline double luminance(const QColor &color)
{
    const auto channel = [](int value) {
        const double v = value / 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(color.red()) + 0.7152 * channel(color.green()) + 0.0722 * channel(color.blue());
}

inline double contrast(const QColor &a, const QColor &b)
{
    double la = luminance(a);
    double lb = luminance(b);
    if (la < lb)
        std::swap(la, lb);
    return (la + 0.05) / (lb + 0.05);
}

// What is drawn in `rect` of the image: its commonest colour is the ground,
// and the pixel that stands out most from it is the ink. Answers the
// contrast of the two (1 when the area holds a single colour).
inline double drawnContrast(const QImage &image, const QRect &rect)
{
    const QRect area = rect.intersected(image.rect());
    if (area.isEmpty())
        return 1.0;
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y) | 0xFF000000u];
    QRgb ground = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            ground = it.key();
        }
    double best = 1.0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        best = std::max(best, contrast(QColor(ground), QColor(it.key())));
    return best;
}

// The area of a widget in the coordinates of one of its ancestors, cut to
// what the ancestor shows.
inline QRect areaIn(const QWidget *widget, const QWidget *ancestor)
{
    QRect rect(widget->mapTo(ancestor, QPoint(0, 0)), widget->size());
    for (const QWidget *w = widget->parentWidget(); w && w != ancestor; w = w->parentWidget())
        rect &= QRect(w->mapTo(ancestor, QPoint(0, 0)), w->size());
    return rect & ancestor->rect();
}

// Every shown label with a text, or line edit with a text, under the root
// whose drawn contrast is below 4.5:1; each as "name (ratio)".
inline QStringList illegibleTexts(QWidget *root)
{
    const QImage image = root->grab().toImage();

    QStringList found;
    const auto check = [&](QWidget *widget, const QString &text) {
        if (!widget->isVisibleTo(root) || text.trimmed().isEmpty())
            return;
        const QRect area = areaIn(widget, root);
        if (area.width() < 4 || area.height() < 4)
            return;
        const double ratio = drawnContrast(image, area);
        if (ratio < 4.5)
            found << QStringLiteral("%1 \"%2\" (%3)").arg(widget->objectName(), text).arg(ratio, 0, 'f', 2);
    };
    for (QLabel *label : root->findChildren<QLabel *>())
        if (label->pixmap().isNull())
            check(label, label->text());
    for (QLineEdit *edit : root->findChildren<QLineEdit *>())
        check(edit, edit->text().isEmpty() ? edit->placeholderText() : edit->text());
    return found;
}

// Every shown button under the root that the reader can press and that has
// no title and no tooltip; `covers` are plain covering buttons that only
// take clicks away from what lies under them.
inline QStringList buttonsWithoutName(QWidget *root, const QList<QWidget *> &covers = {})
{
    QStringList found;
    for (QAbstractButton *button : root->findChildren<QAbstractButton *>())
        if (button->isVisibleTo(root) && !button->testAttribute(Qt::WA_TransparentForMouseEvents) &&
            !covers.contains(button) && button->text().trimmed().isEmpty() && button->toolTip().trimmed().isEmpty())
            found << button->objectName();
    return found;
}

} // namespace LookCheck
