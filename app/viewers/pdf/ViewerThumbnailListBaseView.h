#pragma once

#include "ViewerThumbnailListBaseViewDelegate.h"
#include "WeakDelegate.h"

#include <QWidget>


// The thumbnail panel's root: a dimmed layer over the viewer. A press on the
// layer itself, not on the box or anything in it, asks to close the panel.
class ViewerThumbnailListBaseView : public QWidget {
    Q_OBJECT
public:
    explicit ViewerThumbnailListBaseView(QWidget *parent = nullptr);

    ViewerThumbnailListBaseViewDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(ViewerThumbnailListBaseViewDelegate *delegate) { m_delegate.set(delegate); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    WeakDelegate<ViewerThumbnailListBaseViewDelegate> m_delegate;
};
