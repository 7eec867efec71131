#pragma once

#include "WeakDelegate.h"

#include <QWidget>

class QLabel;
class QTimer;
class TarnoMenuItem;
class TarnoMenuItemTextFieldCell;

class TarnoMenuItemDelegate {
public:
    virtual ~TarnoMenuItemDelegate() = default;
    virtual void tarnoMenuItemSelected(TarnoMenuItem *item) = 0;
};

// One item of a drop-down list: a title on a container, a check mark for the
// marked item and a line under it. The pointer highlights it; a click (or
// doSelect) lets the title blink twice, then marks the item and reports it.
class TarnoMenuItem : public QWidget {
    Q_OBJECT
public:
    TarnoMenuItem(const QRect &frame, bool isLast, bool isViewer, QWidget *parent = nullptr);
    ~TarnoMenuItem() override;

    void setItemTitle(const QString &title);
    QString itemTitle() const { return m_itemTitle; }
    // The text the title label shows.
    QString title() const;

    virtual void setSelected(bool selected);
    virtual bool isSelected() const { return m_selected; }
    virtual void setHighlighted(bool highlighted);
    virtual bool isHighlighted() const { return m_highlighted; }
    // 0 an ordinary item, 1 a separator.
    virtual int itemType() const { return 0; }
    // Hides the line under the item when true.
    void setLastMenuItem(bool last);
    // Moves and sizes the item and lays out its parts for the new width.
    void setFrame(const QRect &frame);

    void setIndex(int index) { m_index = index; }
    int index() const { return m_index; }
    void setDelegate(TarnoMenuItemDelegate *delegate) { m_delegate.set(delegate); }
    TarnoMenuItemDelegate *delegate() const { return m_delegate.get(); }

    void doSelect();
    void doBlink();
    // One tick of the blink.
    void blinkTime();
    bool isBlinking() const;

    QColor titleColor() const;
    TarnoMenuItemTextFieldCell *titleLabel() const { return m_itemTitleLabel; }
    QLabel *checkMark() const { return m_checkMark; }
    QWidget *textFieldContainer() const { return m_textFieldContainer; }
    QWidget *bottomBorder() const { return m_bottomBorder; }

    // The blink's interval, 70 ms; tests shorten it.
    static void setBlinkInterval(int milliseconds);
    static int blinkInterval();

protected:
    struct Unbuilt {};
    // For items that build their own parts.
    TarnoMenuItem(Unbuilt, QWidget *parent);

    void setTitleColor(const QColor &color);
    virtual void layoutParts();

    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

    QWidget *m_textFieldContainer = nullptr;
    TarnoMenuItemTextFieldCell *m_itemTitleLabel = nullptr;
    QWidget *m_bottomBorder = nullptr;
    QLabel *m_checkMark = nullptr;
    bool m_isViewer = false;
    QString m_itemTitle;

private:
    // The container's ground for the marked and highlighted states.
    void fillContainer();

    QTimer *m_blinkTimer = nullptr;
    qint16 m_fireTimes = 0;
    bool m_blinkOn = false;
    bool m_selected = false;
    bool m_highlighted = false;
    int m_index = 0;
    WeakDelegate<TarnoMenuItemDelegate> m_delegate;
};
