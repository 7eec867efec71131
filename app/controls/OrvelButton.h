#pragma once

#include <QAbstractButton>
#include <QColor>

#include <memory>

class OrvelButtonCell;

// The skinned image button. Its image names and colours are its cell's; the
// cell decides what is drawn from the state (pressed, hovered, latched).
class OrvelButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit OrvelButton(QWidget *parent = nullptr);
    ~OrvelButton() override;

    OrvelButtonCell *cell() const { return m_cell.get(); }

    bool isHovering() const;
    // Pointer tracking, passed to the cell (also called by owners that drop
    // the hover look themselves).
    void mouseEntered();
    void mouseExited();

    void setNormalImageName(const QString &name);
    // The empty text toggles the latched click state and keeps the stored
    // pressed image name; any other value becomes the pressed image name.
    void setPressedImageName(const QString &name);
    void setHoverImageName(const QString &name);
    void setFocusedImageName(const QString &name);
    QString normalImageName() const;
    QString pressedImageName() const;
    QString hoverImageName() const;
    QString focusedImageName() const;

    void setBackgroundColor(const QColor &color);
    QColor backgroundColor() const;
    void setHighlightBackgroundColor(const QColor &color);
    QColor highlightBackgroundColor() const;

    // The title with its colour (an invalid colour gives the palette's).
    void setAttributedTitle(const QString &title, const QColor &color);
    QColor titleColor() const;

    void setTag(qint64 tag) { m_tag = tag; }
    qint64 tag() const { return m_tag; }

protected:
    OrvelButton(std::unique_ptr<OrvelButtonCell> cell, QWidget *parent);

    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    std::unique_ptr<OrvelButtonCell> m_cell;
    QColor m_titleColor;
    qint64 m_tag = 0;
};
