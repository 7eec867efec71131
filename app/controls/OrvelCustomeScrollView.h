#pragma once

#include <QScrollArea>

// A scroll area whose wheel scrolling can be switched off. Switched on, it
// scrolls and then hands the same wheel event once to the enclosing widget,
// so that an enclosing scroll area moves as well; switched off, the event is
// dropped.
class OrvelCustomeScrollView : public QScrollArea {
    Q_OBJECT
public:
    explicit OrvelCustomeScrollView(QWidget *parent = nullptr);

    void setIsDisableScroll(bool disable) { m_isDisableScroll = disable; }
    bool isDisableScroll() const { return m_isDisableScroll; }

protected:
    void wheelEvent(QWheelEvent *event) override;

private:
    bool m_isDisableScroll = false;
};
