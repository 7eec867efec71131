#pragma once

#include <QImage>
#include <QRect>
#include <QSizeF>
#include <QStringList>
#include <QWidget>

#include <memory>

namespace Poppler {
class Document;
class Page;
}

// One page picture of a comic: draws its image scaled into its own
// rectangle. The picture's frames always keep the page's proportions, so
// scaling to fill does not distort. The base size is the page's size at
// 100 %; a picture made with an empty base size takes the pixel size of the
// first image it is given.
//
// A picture may show a PDF page instead of an image, drawn at the resolution
// of its frame, and rectangles (a selection) painted in translucent blue over
// whatever it shows.
class TarnoImageView : public QWidget {
    Q_OBJECT
public:
    TarnoImageView(const QRect &frame, const QSizeF &baseSize, QWidget *parent = nullptr);
    ~TarnoImageView() override;

    // Shows the image; a PDF page shown before is dropped.
    void setImage(const QImage &image);
    QImage image() const { return m_image; }

    // Shows a page of the document (0-based) instead of an image; the
    // picture keeps the document alive while it shows the page. A null
    // document or a page it lacks clears the picture. A picture without a
    // base size takes the page's size in points.
    void setPdfPage(const std::shared_ptr<Poppler::Document> &document, int pageIndex);
    // The page shown; null when none.
    Poppler::Page *pdfPage() const { return m_pdfPage.get(); }

    // Rectangles drawn over the picture in translucent blue, each written
    // "{{x, y}, {w, h}}" in the picture's own points with y growing upwards.
    void setSelectionBoundsList(const QStringList &bounds);
    QStringList selectionBounds() const { return m_selectionBounds; }
    // A rectangle read from its text form: the numbers in order, a missing
    // one being 0.
    static QRectF rectFromString(const QString &text);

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
    // The PDF page rendered at the picture's present pixel size.
    QImage pdfRender();

    QImage m_image;
    std::shared_ptr<Poppler::Document> m_pdfDocument;
    std::unique_ptr<Poppler::Page> m_pdfPage;
    QImage m_pdfImage;
    QStringList m_selectionBounds;
    QSizeF m_baseSize;
    int m_scaleFactor = 0;
};
