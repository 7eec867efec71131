#pragma once

#include "URLImageViewWork.h"

#include <QColor>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QWidget>

class QImage;

// A book cover: given the record's cover address and its cache file, it
// shows the cached file when there is one and otherwise downloads the cover
// into that file, one download at a time in the order asked. "no-image"
// stands in while loading and when there is no cover. A result is shown only
// while the view still shows the path it was asked for, so a reused view
// never shows an earlier book's cover.
class URLImageView : public QWidget {
    Q_OBJECT
public:
    explicit URLImageView(QWidget *parent = nullptr);
    ~URLImageView() override;

    QString imageURL() const { return imageURL_; }
    // Stores the address only; set it before the path.
    void setImageURL(const QString &url) { imageURL_ = url; }
    QString thumbnailPath() const { return thumbnailPath_; }
    // Stores the path and loads it; a null path is forgotten and the image stays.
    void setThumbnailPath(const QString &path);
    // How a row or pane hands its place a record's cover: the place first
    // forgets what it showed (a reused row never keeps another book's cover),
    // then takes the address and the path. A record without a cover file
    // (null path) thus shows "no-image".
    void setCover(const QString &url, const QString &path);

    QList<URLImageViewWork> downImageList() const { return downImageList_; }
    void setDownImageList(const QList<URLImageViewWork> &list) { downImageList_ = list; }
    bool bDownloading() const { return bDownloading_; }
    // Starts the first queued download unless one is running.
    void downloadImageWork();

    // The cover shown (null while "no-image" stands in, and when cleared);
    // setImage with a null pixmap clears it.
    QPixmap image() const { return image_; }
    void setImage(const QPixmap &image);
    bool showsPlaceholder() const { return showsPlaceholder_; }

    static QImage imageResize(const QImage &image, const QSize &newSize);
    void setRoundCorner(float radius);
    float roundCorner() const { return roundCorner_; }
    void setBorderColor(const QColor &color, double width);
    QColor borderColor() const { return borderColor_; }
    double borderWidth() const { return borderWidth_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void showPlaceholder();
    void applyRead(const QString &path, int result, const QPixmap &pixmap);
    void downloadFinished(const URLImageViewWork &work, bool ok);

    QString imageURL_;
    QString thumbnailPath_;
    QList<URLImageViewWork> downImageList_;
    bool bDownloading_ = false;
    QPixmap image_;
    // A new view stands in "no-image" until it is given a cover or cleared.
    bool showsPlaceholder_ = true;
    float roundCorner_ = 0;
    QColor borderColor_;
    double borderWidth_ = 0;
};
