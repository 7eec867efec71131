/*
 * Changes a book's record and sends it on through CoreDataManager, and turns its fields into the
 * texts and stars a detail shows. storeFavor and toggleFinishRead both end in storeChange, which
 * splits by storeId: a "user" book is saved locally at once, any other goes to the server first
 * and is saved after the answer. The class holds no state: the current rating is read back from
 * the star buttons' pictures, so litStars counts what showStars last set.
 */
#include "LibraryBookActions.h"

#include "OrvelButton.h"

#include "BookInfoUtilities.h"
#include "CoreBookInfo.h"
#include "CoreDataManager.h"
#include "DateFormat.h"

#include <QDateTime>

void LibraryBookActions::syncFromStore(const std::shared_ptr<CoreBookInfo> &book, bool setStatusCode)
{
    if (!book)
        return;
    if (setStatusCode)
        book->statusCd = QStringLiteral("S");
    auto &manager = CoreDataManager::sharedInstance();
    manager.BookInfoSyncToServer(
        book, QStringLiteral("S"),
        [&manager](const std::shared_ptr<CoreBookInfo> &returned) {
            if (returned)
                manager.SaveBookInfo(returned);
        },
        [](const std::shared_ptr<CoreError> &) {});
}

// The book is used unchecked here: both callers return on null first.
void LibraryBookActions::storeChange(const std::shared_ptr<CoreBookInfo> &book, bool setStatusCode)
{
    auto &manager = CoreDataManager::sharedInstance();
    if (book->storeId == QLatin1String("user")) {
        book->lastUpdateDate = QDateTime::currentDateTime();
        book->lastUpdateDateStr = DateFormat::format(book->lastUpdateDate, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        manager.SaveBookInfo(book);
        return;
    }
    if (setStatusCode)
        book->statusCd = QStringLiteral("U");
    // The failure callback holds the book itself, so the record is still there to save when the
    // pane has moved on to another one.
    manager.BookInfoSyncToServer(
        book, QStringLiteral("U"),
        [&manager](const std::shared_ptr<CoreBookInfo> &returned) {
            if (returned)
                manager.SaveBookInfo(returned);
        },
        // Kept locally until the store has it, instead of being lost at the next start.
        [&manager, book](const std::shared_ptr<CoreError> &) { manager.SaveBookInfo(book); });
}

void LibraryBookActions::storeFavor(const std::shared_ptr<CoreBookInfo> &book)
{
    if (book)
        storeChange(book, true);
}

void LibraryBookActions::toggleFinishRead(const std::shared_ptr<CoreBookInfo> &book)
{
    if (!book)
        return;
    if (book->finishRead == CoreBookInfo::ReadToEnd) {
        book->finishReadDate = QDateTime();
        book->finishReadDateStr.clear();
        book->finishRead = CoreBookInfo::Opened;
        book->finishReadCount = std::max(0, book->finishReadCount - 1);
    } else {
        book->finishReadDate = QDateTime::currentDateTime();
        book->finishRead = CoreBookInfo::ReadToEnd;
        book->finishReadCount += 1;
    }
    storeChange(book, false);
}

int LibraryBookActions::favorForStar(int star, int current)
{
    // With one star lit, star 1 gives 0; with three lit it gives 1. Star 4 gives 4 even when four
    // are lit, and a number outside 1-5 keeps the current rating.
    if (star == 1)
        return current == 1 ? 0 : 1;
    if (star >= 2 && star <= 5)
        return star;
    return current;
}

QString LibraryBookActions::authorAndPublisher(const QString &author, const QString &publisher)
{
    // Trimming decides just whether a part is blank; the text shown keeps its own spaces.
    const QString by = author.trimmed().isEmpty() ? QString("") : author + QStringLiteral(" 저");
    if (publisher.trimmed().isEmpty())
        return by;
    return by.isEmpty() ? publisher : by + QStringLiteral(" | ") + publisher;
}

QString LibraryBookActions::authorLine(const CoreBookInfo &book)
{
    if (book.storeId != QLatin1String("user") || book.isEpub())
        return authorAndPublisher(book.authorName, book.publishingName);
    return QStringLiteral("");
}

QString LibraryBookActions::sellerLine(const CoreBookInfo &book, const QString &storeId)
{
    // One arg call fills all three places at once, so a %2 inside a store name is not taken for a
    // place to fill.
    return QStringLiteral("%1 | %2 | %3")
        .arg(BookInfoUtilities::getStoreName(storeId), BookInfoUtilities::getBookFileSize(book.fileSize),
             BookInfoUtilities::getFileType(book));
}

QString LibraryBookActions::listDate(const QDateTime &date)
{
    if (!date.isValid())
        return QStringLiteral("");
    const QString text = DateFormat::format(date, QStringLiteral("yyyy-MM-dd"));
    // A date that gets this far is valid to Qt, so this one has to be caught by its text.
    return text == QLatin1String("0000-12-30") ? QStringLiteral("") : text;
}

QString LibraryBookActions::percentText(int lastReadPercent)
{
    return QStringLiteral("%1%").arg(std::max(0, lastReadPercent));
}

namespace {
const QString kStarOnImage = QStringLiteral("contents_mylibrary_button_star_on");
const QString kStarOffImage = QStringLiteral("contents_mylibrary_button_star_off");
} // namespace

void LibraryBookActions::showStars(const Stars &stars, int favor)
{
    // A favor of 3 lights indexes 0 to 2; 0 or 7 switches all five off.
    for (int i = 0; i < 5; ++i)
        stars[size_t(i)]->setNormalImageName(favor >= 1 && favor <= 5 && i < favor ? kStarOnImage : kStarOffImage);
}

int LibraryBookActions::litStars(const Stars &stars)
{
    int lit = 0;
    for (OrvelButton *star : stars)
        if (star->normalImageName() == kStarOnImage)
            ++lit;
    return lit;
}
