#pragma once

#include <QColor>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QString>

class QAbstractButton;
class QPainter;

// The state and drawing of a skinned button: four image names by state, a
// background and pressed background colour, the hover flag and the latched
// click state. The button owns its cell and paints through it; subclasses of
// the button install subclasses of the cell.
class OrvelButtonCell {
public:
    // The image a skinned button draws in its current state.
    struct SkinImage {
        QString name;       // the named image, empty when the cell's own image is drawn
        bool own = false;   // the cell's own image (the button's icon)
        bool tinted = false;
        qreal opacity = 1.0;
        bool isNone() const { return name.isEmpty() && !own; }
    };

    // Where the image stands against the title.
    enum class ImagePosition { NoImage, ImageOnly, ImageLeft, ImageRight, ImageBelow, ImageAbove, ImageOverlaps };

    OrvelButtonCell();
    virtual ~OrvelButtonCell();
    OrvelButtonCell(const OrvelButtonCell &) = delete;
    OrvelButtonCell &operator=(const OrvelButtonCell &) = delete;

    void setControlView(QAbstractButton *view);
    QAbstractButton *controlView() const;

    // Pointer tracking. Leaving clears the hover look unless the click state
    // is latched.
    virtual void mouseEntered();
    virtual void mouseExited();
    // Toggles the latched click state; the hover flag follows it.
    void mouseClicked();
    // Drops the hover look (the click state stays).
    virtual void resetHovering();
    bool isHovering() const { return m_isHovering; }
    bool isClicked() const { return m_isClicked; }

    void setNormalImageName(const QString &name) { m_normalImageName = name; }
    QString normalImageName() const { return m_normalImageName; }
    void setPressedImageName(const QString &name) { m_pressedImageName = name; }
    QString pressedImageName() const { return m_pressedImageName; }
    void setHoverImageName(const QString &name) { m_hoverImageName = name; }
    QString hoverImageName() const { return m_hoverImageName; }
    // Stored and readable; no state draws it.
    void setFocusedImageName(const QString &name) { m_focusedImageName = name; }
    QString focusedImageName() const { return m_focusedImageName; }

    // An invalid colour means none.
    void setBackgroundColor(const QColor &color) { m_backgroundColor = color; }
    QColor backgroundColor() const { return m_backgroundColor; }
    void setHighlightBackgroundColor(const QColor &color) { m_highlightBackgroundColor = color; }
    QColor highlightBackgroundColor() const { return m_highlightBackgroundColor; }

    // A bordered cell draws its bezel and title; an unbordered one its
    // background, skin image and title.
    void setBordered(bool bordered) { m_bordered = bordered; }
    bool isBordered() const { return m_bordered; }

    void setImagePosition(ImagePosition position) { m_imagePosition = position; }
    ImagePosition imagePosition() const { return m_imagePosition; }

    // The button is held down (pressed) / enabled.
    bool isHighlighted() const;
    bool isEnabled() const;

    // The image and opacity of the skin in the current state.
    SkinImage skinImage() const;
    // The colour an unbordered cell fills its frame with; invalid for none.
    QColor backgroundFill() const;

    virtual void drawWithFrame(QPainter &painter, const QRect &frame);
    virtual void drawBezelWithFrame(QPainter &painter, const QRect &frame);
    virtual void drawTitle(QPainter &painter, const QString &title, const QRect &frame);

    // The hover tint of buttons without a hover image.
    static QColor hoverTintColor();
    // Opacity of the normal image drawn while pressed without a pressed image.
    static constexpr qreal kPressedOpacity = 0.2;

protected:
    // The title colour of the platform's title drawing: the button's own.
    QColor plainTitleColor() const;
    void drawSkinImage(QPainter &painter, const QRect &frame);
    void drawChosenImage(QPainter &painter, const QRect &frame, const SkinImage &image);
    void drawNamedImage(QPainter &painter, const QRect &target, const QString &name, qreal opacity = 1.0);
    void drawTitleText(QPainter &painter, const QString &title, const QRect &frame, const QColor &color);
    void redraw();
    // The normal image name when it names an image, else the own image.
    SkinImage normalOrOwnImage() const;

private:
    QPointer<QAbstractButton> m_controlView;
    bool m_isHovering = false;
    bool m_isClicked = false;
    bool m_bordered = true;
    ImagePosition m_imagePosition = ImagePosition::ImageOverlaps;
    QString m_normalImageName;
    QString m_pressedImageName;
    QString m_hoverImageName;
    QString m_focusedImageName;
    QColor m_backgroundColor;
    QColor m_highlightBackgroundColor;
};
