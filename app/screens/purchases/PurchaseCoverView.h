#pragma once

#include <QLabel>
#include <QString>

// A cover of the purchase and book-club rows, with the cover view's calls:
// the owner gives the address first and then the cover-cache file, which
// shows the file when it is there and the placeholder "no-image" otherwise.
class PurchaseCoverView : public QLabel {
public:
    explicit PurchaseCoverView(QWidget *parent = nullptr);
    void setImageURL(const QString &url) { m_imageUrl = url; }
    QString imageURL() const { return m_imageUrl; }
    void setThumbnailPath(const QString &path);
    QString thumbnailPath() const { return m_thumbnailPath; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();

    QString m_imageUrl;
    QString m_thumbnailPath;
};
