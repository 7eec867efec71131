#pragma once

#include <QWidget>

class QLabel;

// A progress overlay in its text-only mode: a dark rounded box with a short
// message, centred over a view and following its size. Clicks pass through
// to the view underneath.
class ProgressOverlay : public QWidget {
    Q_OBJECT
public:
    // Shows a new overlay with `text` over `view`, fading in when animated.
    static ProgressOverlay *showText(QWidget *view, const QString &text, bool animated);
    // Hides the view's topmost overlay, fading out when animated; false when
    // the view shows none.
    static bool hideTopmost(QWidget *view, bool animated);
    // The overlays the view shows, bottom first (those fading out excluded).
    static QList<ProgressOverlay *> overlaysOf(const QWidget *view);

    QString text() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ProgressOverlay(QWidget *view, const QString &text);
    void fitToView();
    void fade(qreal from, qreal to, bool thenDelete);

    QLabel *m_label;
    bool m_hiding = false;
};
