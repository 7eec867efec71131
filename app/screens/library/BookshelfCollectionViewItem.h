#pragma once

#include "OrvelCollectionViewItemBase.h"

#include <QColor>
#include <QFont>
#include <QTextOption>
#include <QStaticText>
#include <QString>

#include <memory>

class CoreBookInfo;

// A library grid cell: up to three covers, the title, the set's volume badge
// and the status mark. The setters work out what is painted; drawContent
// paints it.
class BookshelfCollectionViewItem : public OrvelCollectionViewItemBase {
public:
    struct Cover {
        QString url;
        QString path;
        bool visible = false;
    };

    using OrvelCollectionViewItemBase::OrvelCollectionViewItemBase;

    std::shared_ptr<CoreBookInfo> bookInfo() const { return bookInfo_; }
    void setBookInfo(const std::shared_ptr<CoreBookInfo> &info) { bookInfo_ = info; }
    qint32 statusInfo() const { return statusInfo_; }
    void setStatusInfo(qint32 kind);
    qint64 bookPackageNumber() const { return bookPackageNumber_; }
    void setBookPackageNumber(qint64 number);

    void setImageUrl(const QString &url);
    void setImagePath(const QString &path);
    void setImageUrlTwo(const QString &url) { setOtherUrl(covers_[1], url); }
    void setImagePathTwo(const QString &path) { setOtherPath(covers_[1], path); }
    void setImageUrlThree(const QString &url) { setOtherUrl(covers_[2], url); }
    void setImagePathThree(const QString &path) { setOtherPath(covers_[2], path); }
    void setBookTitleString(const QString &title)
    {
        bookTitle_ = title.isNull() ? QStringLiteral("") : title;
        titleLayoutWidth_ = -1;
    }
    void setBookTitleCheck(bool on) { bookTitle2Visible_ = on; }

    // What is shown.
    const Cover &cover(int n) const { return covers_[n]; }
    QString bookTitle() const { return bookTitle_; }
    bool bookTitle2Visible() const { return bookTitle2Visible_; }
    QString infoImageName() const { return infoImageName_; }
    int imageWidth() const { return imageWidth_; }
    bool badgeVisible() const { return badgeVisible_; }
    QString badgeImageName() const { return badgeImageName_; }
    int bookPackageImageWidth() const { return bookPackageImageWidth_; }
    QString bookPacageLabel() const { return bookPacageLabel_; }
    bool editBookSelectedVisible() const { return selected() && edited(); }
    // The colour the title is painted in.
    static QColor titleColor();
    // The title as it is painted in `room`: whole, or cut to the lines that
    // fit with an ellipsis at the end.
    static QString fittedTitle(const QString &title, const QFont &font, const QTextOption &option, const QSizeF &room);

    void prepareForReuse() override;
    bool showsCoverPath(const QString &path) const override;
    void drawContent(QPainter *painter, const QRectF &bounds) const override;

private:
    static void setOtherUrl(Cover &cover, const QString &url);
    static void setOtherPath(Cover &cover, const QString &path);
    // The cover in memory, or null after asking the loader to bring it.
    QPixmap coverPixmap(const Cover &cover, const QSize &size) const;

    std::shared_ptr<CoreBookInfo> bookInfo_;
    qint32 statusInfo_ = 0;
    qint64 bookPackageNumber_ = 0;
    Cover covers_[3];
    QString bookTitle_ = QStringLiteral("");
    bool bookTitle2Visible_ = false;
    QString infoImageName_;
    int imageWidth_ = 0;
    bool badgeVisible_ = false;
    QString badgeImageName_;
    int bookPackageImageWidth_ = 0;
    QString bookPacageLabel_;
    // The title laid out once for its width, not at every paint.
    mutable QStaticText titleText_;
    mutable double titleLayoutWidth_ = -1;
};
