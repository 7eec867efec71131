#pragma once

#include <QLabel>

class QHelpEvent;

// A one-line label for texts of any length (titles, names from the store):
// it keeps its whole text but draws only as much as fits its width, ending
// in "…", and offers the whole text as its tooltip when it is cut.
class ElidingLabel : public QLabel {
    Q_OBJECT

public:
    explicit ElidingLabel(QWidget *parent = nullptr);

    // The text as drawn at the label's present width.
    QString shownText() const;
    bool isElided() const { return shownText() != text(); }
    // In a layout it may shrink down to the "…" alone.
    QSize minimumSizeHint() const override;

    // For a container whose children take no mouse events (a list row drawn
    // over by its own layer): shows the whole text of the cut label under
    // the tooltip event's position, if any. Answers whether it did.
    static bool showCutTextTip(QWidget *container, QHelpEvent *event);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};
