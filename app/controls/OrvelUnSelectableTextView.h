#pragma once

#include <QTextEdit>

// A read-only text view that ignores the mouse: clicks, drags and selection
// go to the widgets behind it.
class OrvelUnSelectableTextView : public QTextEdit {
    Q_OBJECT
public:
    explicit OrvelUnSelectableTextView(QWidget *parent = nullptr);
};
