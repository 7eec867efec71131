#include "BookInfoUtilities.h"

#include "CoreBookClubBookInfo.h"
#include "CoreBookInfo.h"
#include "CoreDataManagerInterface.h"
#include "Localized.h"
#include "RecordValues.h"
#include "StringFormat.h"
#include "Utilities.h"

namespace {

QString filled(const char *formatKey, const QString &value)
{
    return StringFormat::format(Localized::string(QString::fromLatin1(formatKey)), value);
}

// The week-based year, as the library has always shown these dates.
QString shortDate(const QDateTime &date)
{
    return Utilities::dateStringFromDate(date, QStringLiteral("YYYY-MM-dd"));
}

QString periodEnd(const QDateTime &date)
{
    return Utilities::getDefaultDateFormatString(date);
}

bool isShownDate(const QDateTime &date)
{
    return date.isValid() && !RecordValues::isDistantPast(date);
}

// The end of a club title's reading period: the end of its loan once the
// title has been selected, else the end of the club's offer of it.
QString clubPeriodEnd(const CoreBookClubBookInfo &club)
{
    if (isShownDate(club.rentEndDate))
        return periodEnd(club.rentEndDate);
    if (isShownDate(club.bookClubEndDate))
        return periodEnd(club.bookClubEndDate);
    return QStringLiteral("");
}

std::shared_ptr<CoreBookClubBookInfo> clubRecordOf(const CoreBookInfo &book)
{
    CoreDataManagerInterface *manager = CoreDataManagerInterface::sharedInstance();
    return manager ? manager->m_BookClubList().value(book.uniqueId) : nullptr;
}

} // namespace

QString BookInfoUtilities::getPossiblePeriodText(const CoreBookInfo &book)
{
    QString text;
    switch (book.saleType) {
    case 1:
        text = filled("DefaultBuyDateTextFormat", shortDate(book.orderDate));
        break;
    case 2:
        text = filled("myLibraryUsePeriodFormat", periodEnd(book.rentEndDate));
        break;
    case 3: {
        const std::shared_ptr<CoreBookClubBookInfo> club = clubRecordOf(book);
        if (club && !club->isUserSelected())
            return Localized::string(QStringLiteral("DeSelectedBookText"));
        text = filled("myLibraryUsePeriodFormat", club ? clubPeriodEnd(*club) : QStringLiteral(""));
        break;
    }
    case 4:
        text = filled("UserAddDateTextFormat", shortDate(book.downloadDate));
        break;
    default:
        text = filled("DefaultBuyDateTextFormat", periodEnd(book.rentEndDate));
        break;
    }
    if (book.finishRead == CoreBookInfo::ReadToEnd)
        text += QStringLiteral(" | ") + filled("finishReadFormat", shortDate(book.finishReadDate));
    return text;
}

QString BookInfoUtilities::getFileType(const CorePurchaseInfo &info)
{
    if (!info.ebookId.isNull() && info.ebookId.isEmpty())
        return QStringLiteral("ZIP");
    return info.fileType();
}

QString BookInfoUtilities::getBookFileSize(int bytes)
{
    return StringFormat::format(QStringLiteral("%.2fMB"), double(bytes) / 1048576.0);
}

QString BookInfoUtilities::getStoreName(const QString &storeId)
{
    if (storeId == QLatin1String("mivo_paxel"))
        return Localized::string(QStringLiteral("paxelStoreName"));
    if (storeId == QLatin1String("user"))
        return Localized::string(QStringLiteral("userStoreName"));
    return storeId;
}
