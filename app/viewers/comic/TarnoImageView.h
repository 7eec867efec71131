#pragma once

#include <QImage>
#include <QRect>
#include <QSizeF>
#include <QWidget>

// One page picture of a comic: draws its image scaled into its own
// rectangle. The picture's frames always keep the page's proportions, so
// scaling to fill does not distort. The base size is the page's size at
// 100 %; a picture made with an empty base size takes the pixel size of the
// first image it is given.
class TarnoImageView : public QWidget {
    Q_OBJECT
public:
    TarnoImageView(const QRect &frame, const QSizeF &baseSize, QWidget *parent = nullptr);

    void setImage(const QImage &image);
    QImage image() const { return m_image; }

    // Sizes the picture for a zoom step (origin kept) and answers its new
    // frame. Step 0 fits the height of `viewSize`; step 2 fits its width;
    // steps 3 to 10 are 25 % to 200 % (6 being 100 %); 1 and any other
    // value give the base size. Without a base size the frame stays.
    QRect setScaleFactor(int step, const QSizeF &viewSize);
    int scaleFactor() const { return m_scaleFactor; }
    QSizeF originalImageSize() const { return m_baseSize; }

    // The size a step gives a picture of `baseSize` in `viewSize`; an empty
    // size when the base size cannot be divided by.
    static QSizeF sizeForStep(int step, const QSizeF &baseSize, const QSizeF &viewSize);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
    QSizeF m_baseSize;
    int m_scaleFactor = 0;
};
