#pragma once

#include "WeakDelegate.h"

#include <QWidget>

class TarnoMenu;

class TarnoMenuDelegate {
public:
    virtual ~TarnoMenuDelegate() = default;
    virtual void highlightMenuItemUp(TarnoMenu *menu) = 0;
    virtual void highlightMenuItemDown(TarnoMenu *menu) = 0;
    virtual void selectMenuItem(TarnoMenu *menu) = 0;
    virtual void cancelMenu(TarnoMenu *menu) = 0;
};

// The list view of a drop-down list: holds the items and takes the keyboard.
// Arrows move the highlight, Return and Enter choose, Escape dismisses,
// keypad keys are swallowed; every other key travels on to the parent.
class TarnoMenu : public QWidget {
    Q_OBJECT
public:
    explicit TarnoMenu(QWidget *parent = nullptr);

    void setDelegate(TarnoMenuDelegate *delegate) { m_delegate.set(delegate); }
    TarnoMenuDelegate *delegate() const { return m_delegate.get(); }

    void moveUp();
    void moveDown();
    void moveLeft();
    void moveRight();
    void insertNewline();
    void cancelOperation();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    WeakDelegate<TarnoMenuDelegate> m_delegate;
};
