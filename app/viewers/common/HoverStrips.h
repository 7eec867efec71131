#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

// Reveals views while the pointer is over strips of a viewer: the footer
// over its strip at the bottom, the side arrows over their edges, the
// header over its strip in full screen. The strips are rectangle tests on
// the pointer's moves over the viewer's root view, not Enter and Leave
// events of the strips themselves: a revealed footer covers its own strip,
// and per-widget events would make it flicker.
class HoverStrips : public QObject {
    Q_OBJECT

public:
    explicit HoverStrips(QWidget *root);
    ~HoverStrips() override;

    // Adds a strip (its rectangle is the trigger widget's, taken at each
    // move) that reveals `revealed` under `name`.
    void addTrackingArea(QWidget *trigger, QWidget *revealed, const QString &name);
    void removeTrackingArea(const QString &name);
    bool hasTrackingArea(const QString &name) const;
    void removeAll();

    // The pointer is at `point` in the root's coordinates.
    void pointerMoved(const QPoint &point);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Area {
        QPointer<QWidget> trigger;
        QPointer<QWidget> revealed;
        QString name;
        bool inside = false;
    };
    QPointer<QWidget> m_root;
    QList<Area> m_areas;
};
