#pragma once

#include "CoreBookClubBookInfo.h"
#include "CoreBookInfo.h"
#include "CorePurchaseInfo.h"
#include "OrvelDBTable.h"

// The three book tables of the application database: the purchase list,
// the installed books and the book-club list. They share a run of 39
// columns and differ in their tails. The book-club table also stores the
// volumes of a club set, which are plain purchase records: their club
// columns hold what a new club record holds.
class OrvelDBBookTables {
public:
    static const OrvelDBTable<CorePurchaseInfo> &purchaseInfo();
    static const OrvelDBTable<CoreBookInfo> &bookInfo();
    static const OrvelDBTable<CorePurchaseInfo, CoreBookClubBookInfo> &bookClubInfo();

private:
    using CommonColumn = OrvelDBColumn<CorePurchaseInfo>;
    // How the tables treat the columns of the common run differently.
    enum class Variant { Purchase, Book, BookClub };

    static QList<CommonColumn> commonRun(Variant variant);
    static CommonColumn rentColumn(const QString &name, QString CorePurchaseInfo::*field, Variant variant);
    static OrvelDBColumn<CorePurchaseInfo, CoreBookClubBookInfo>
    clubColumn(const OrvelDBColumn<CoreBookClubBookInfo> &column);
    static const CoreBookClubBookInfo &clubPart(const CorePurchaseInfo &record);

    static OrvelDBTable<CorePurchaseInfo> makePurchaseInfo();
    static OrvelDBTable<CoreBookInfo> makeBookInfo();
    static OrvelDBTable<CorePurchaseInfo, CoreBookClubBookInfo> makeBookClubInfo();

    template <class W, class L>
    static QList<OrvelDBColumn<W, L>> withCommonRun(Variant variant, const QList<OrvelDBColumn<W, L>> &tail)
    {
        QList<OrvelDBColumn<W, L>> columns;
        for (const CommonColumn &column : commonRun(variant))
            columns.append(OrvelDBColumn<W, L>(column));
        columns.append(tail);
        return columns;
    }
};
