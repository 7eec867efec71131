#pragma once

#include "WeakDelegate.h"

#include <QWidget>

class TarnoMenuBaseView;

class TarnoMenuBaseViewDelegate {
public:
    virtual ~TarnoMenuBaseViewDelegate() = default;
    virtual void tarnoMenuBaseViewRemoved(TarnoMenuBaseView *view) = 0;
};

// A transparent layer over the whole parent view under a drop-down list. A
// click on it (outside the list) removes it and tells the delegate; the click
// never reaches the control underneath. Keys pass through to the parent.
class TarnoMenuBaseView : public QWidget {
    Q_OBJECT
public:
    explicit TarnoMenuBaseView(QWidget *parent = nullptr);

    void setDelegate(TarnoMenuBaseViewDelegate *delegate) { m_delegate.set(delegate); }
    TarnoMenuBaseViewDelegate *delegate() const { return m_delegate.get(); }

    // Takes the view off its parent; it stays alive for its controller.
    void removeFromSuperview();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    WeakDelegate<TarnoMenuBaseViewDelegate> m_delegate;
};
