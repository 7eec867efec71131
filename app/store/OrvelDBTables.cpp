/*
 * Describes how six record types map onto tables of the application database. Each description
 * joins a table name, an ordered column list, the columns that identify a row, and a function that
 * works on a record, or nullptr where none is needed. Most columns pair a stored name with a
 * pointer to a record member. The public accessors hand out shared descriptions, each built by its
 * private make function on the first call; no SQL is run here.
 */
#include "OrvelDBTables.h"

const OrvelDBTable<QString> &OrvelDBTables::applicationVer()
{
    // Initialisation of a function-local static is thread-safe: when two threads make the first
    // call together, one builds the table and the other waits. Callers may keep the reference,
    // since the object lasts until static destruction at exit. The five accessors below work the
    // same way.
    static const OrvelDBTable<QString> table = makeApplicationVer();
    return table;
}

const OrvelDBTable<CoreDefaultInfo> &OrvelDBTables::applicationInfo()
{
    static const OrvelDBTable<CoreDefaultInfo> table = makeApplicationInfo();
    return table;
}

const OrvelDBTable<CoreBookConfig> &OrvelDBTables::bookConfig()
{
    static const OrvelDBTable<CoreBookConfig> table = makeBookConfig();
    return table;
}

const OrvelDBTable<CoreBookAnnotation> &OrvelDBTables::bookAnnotation()
{
    static const OrvelDBTable<CoreBookAnnotation> table = makeBookAnnotation();
    return table;
}

const OrvelDBTable<CoreUserInfo> &OrvelDBTables::userInfo()
{
    static const OrvelDBTable<CoreUserInfo> table = makeUserInfo();
    return table;
}

const OrvelDBTable<CoreBookShelf> &OrvelDBTables::bookShelf()
{
    static const OrvelDBTable<CoreBookShelf> table = makeBookShelf();
    return table;
}

OrvelDBTable<QString> OrvelDBTables::makeApplicationVer()
{
    using C = OrvelDBColumn<QString>;
    // The record is a bare QString with no member to point to, so the column spells out both
    // directions itself: the first function turns the record into the value to store, the second
    // fills the record from a cell.
    const C version{{QStringLiteral("AppDBVer"), QStringLiteral("text"), true},
                    [](const QString &text) { return QVariant(RecordValues::presentText(text)); },
                    [](QString &text, const OrvelDBCell &value) { text = value.text(); }};
    // AppName is a constant column because the record carries only the version. As it is also the
    // only key column, two version records have the same key, whatever their text.
    return {QStringLiteral("ApplicationVer"),
            {C::constant(QStringLiteral("AppName"), AppName, true), version},
            {QStringLiteral("AppName")},
            nullptr};
}

OrvelDBTable<CoreDefaultInfo> OrvelDBTables::makeApplicationInfo()
{
    using C = OrvelDBColumn<CoreDefaultInfo>;
    using R = CoreDefaultInfo;
    const QString text = QStringLiteral("text");
    const QString integer = QStringLiteral("integer");
    // The quoted names are what the database knows the columns by, and members may be called
    // something else: "BookPath" is held in nowSavePath. Renaming a member only affects code, but
    // changing a quoted name, "comicGlobaConfig" included, would no longer match databases already
    // written.
    return {QStringLiteral("ApplicationInfo"),
            {C::constant(QStringLiteral("AppName"), AppName, true),
             C::text(QStringLiteral("DefaultBookPath"), &R::defaultSavePath, text, true),
             C::text(QStringLiteral("BookPath"), &R::nowSavePath, text, true),
             C::text(QStringLiteral("annotationColor"), &R::currentAnnotationColor),
             C::integer(QStringLiteral("epubViewType"), &R::epubShowInfoType),
             C::flag(QStringLiteral("epubGlobalConfig"), &R::isEpubApplyGlobalConfig, integer),
             C::flag(QStringLiteral("pdfGlobalConfig"), &R::isPdfApplyGlobalConfig, integer),
             C::flag(QStringLiteral("comicGlobaConfig"), &R::isComicApplyGlobalConfig, integer),
             C::flag(QStringLiteral("syncLastReadInfo"), &R::isSyncLastReadInfo, integer)},
            {QStringLiteral("AppName")},
            nullptr};
}

OrvelDBTable<CoreBookConfig> OrvelDBTables::makeBookConfig()
{
    using C = OrvelDBColumn<CoreBookConfig>;
    using R = CoreBookConfig;
    // "font" is listed through C::unused with a name and a type but no member, so nothing in
    // CoreBookConfig corresponds to it. Several names differ from their members here as well:
    // "TBMargin" is topBottomMargin, "DualViewIn1Page" is firstPageTwoPageMode and "theme" is
    // themeIdx.
    return {QStringLiteral("BookConfig"),
            {C::text(QStringLiteral("uniqueId"), &R::uniqueId, QStringLiteral("text"), true),
             C::text(QStringLiteral("backColor"), &R::backColor),
             C::unused(QStringLiteral("font"), QStringLiteral("text")),
             C::text(QStringLiteral("fontColor"), &R::fontColor),
             C::text(QStringLiteral("fontFamily"), &R::fontFamily),
             C::text(QStringLiteral("fontPath"), &R::fontPath),
             C::integer(QStringLiteral("fontSize"), &R::fontSize),
             C::text(QStringLiteral("fontWeight"), &R::fontWeight),
             C::strictFlag(QStringLiteral("keepStyle"), &R::keepStyle),
             C::decimal(QStringLiteral("lineHeight"), &R::lineHeight),
             C::decimal(QStringLiteral("paragraphMargin"), &R::paragraphMargin),
             C::decimal(QStringLiteral("TBMargin"), &R::topBottomMargin),
             C::decimal(QStringLiteral("LRMargin"), &R::leftRightMargin),
             C::integer(QStringLiteral("textAlign"), &R::textAlign),
             C::decimal(QStringLiteral("paragraphIndent"), &R::paragraphIndent),
             C::integer(QStringLiteral("DualViewIn1Page"), &R::firstPageTwoPageMode),
             C::strictFlag(QStringLiteral("useGlobal"), &R::useGlobal),
             C::integer(QStringLiteral("theme"), &R::themeIdx),
             C::integer(QStringLiteral("pageMode"), &R::pageMode),
             C::integer(QStringLiteral("fitmode"), &R::fitMode),
             C::integer(QStringLiteral("pageDirection"), &R::pageDirection)},
            {QStringLiteral("uniqueId")},
            nullptr};
}

OrvelDBTable<CoreBookAnnotation> OrvelDBTables::makeBookAnnotation()
{
    using C = OrvelDBColumn<CoreBookAnnotation>;
    using R = CoreBookAnnotation;
    // memo and sentence are built with C::escaped and the other text columns with C::text.
    // Changing the helper of a column can change how rows already stored are read, so treat it as
    // a change of format.
    return {QStringLiteral("BookAnnotation"),
            {C::text(QStringLiteral("ebookId"), &R::ebookId, QStringLiteral("text"), true),
             C::text(QStringLiteral("annotationId"), &R::annotationId),
             C::integer(QStringLiteral("annotationType"), &R::annotationType),
             C::integer(QStringLiteral("annotationDrawType"), &R::annotationDrawType),
             C::text(QStringLiteral("endPos"), &R::endPos),
             C::integer(QStringLiteral("fileIndex"), &R::fileIndex),
             C::text(QStringLiteral("highlightColor"), &R::highlightColor),
             C::escaped(QStringLiteral("memo"), &R::memo),
             C::text(QStringLiteral("modifiedTime"), &R::modifiedTime),
             C::integer(QStringLiteral("pagePercent"), &R::pagePercent),
             C::integer(QStringLiteral("posType"), &R::posType),
             C::escaped(QStringLiteral("sentence"), &R::sentence),
             C::text(QStringLiteral("startPos"), &R::startPos),
             C::text(QStringLiteral("statusCd"), &R::statusCd),
             C::text(QStringLiteral("xpathEnd"), &R::xpathEnd),
             C::integer(QStringLiteral("xpathOffsetEnd"), &R::xpathOffsetEnd),
             C::integer(QStringLiteral("xpathOffsetStart"), &R::xpathOffsetStart),
             C::text(QStringLiteral("xpathStart"), &R::xpathStart),
             C::integer(QStringLiteral("seq"), &R::seq)},
            // A save asks for the annotation id and updates only that
            // annotation of the record's own book.
            {QStringLiteral("annotationId"), QStringLiteral("ebookId")},
            nullptr};
}

OrvelDBTable<CoreUserInfo> OrvelDBTables::makeUserInfo()
{
    using C = OrvelDBColumn<CoreUserInfo>;
    using R = CoreUserInfo;
    // isRegistered has no column of its own; the function at the end derives it from userNo,
    // giving true for a userNo of "17" and false for an empty or null one. Setting the flag on a
    // record by hand therefore stores nothing.
    return {QStringLiteral("UserInfo"),
            {C::text(QStringLiteral("storeId"), &R::storeId),
             C::text(QStringLiteral("userId"), &R::userId),
             C::text(QStringLiteral("userNo"), &R::userNo),
             C::text(QStringLiteral("purChaseSyncDate"), &R::PurchaseSyncDate),
             C::text(QStringLiteral("bookClubSyncDate"), &R::BookClubSyncDate)},
            {QStringLiteral("storeId")},
            [](CoreUserInfo &user) { user.isRegistered = !user.userNo.isEmpty(); }};
}

OrvelDBTable<CoreBookShelf> OrvelDBTables::makeBookShelf()
{
    using C = OrvelDBColumn<CoreBookShelf>;
    using R = CoreBookShelf;
    // A shelf is identified by bookshelfId alone, so its name can change, or be shared with
    // another shelf, without altering which row is meant.
    return {QStringLiteral("BookShelf"),
            {C::text(QStringLiteral("bookshelfId"), &R::bookshelfId),
             C::escaped(QStringLiteral("name"), &R::name),
             C::integer(QStringLiteral("sequence"), &R::sequence),
             C::integer(QStringLiteral("type"), &R::type)},
            {QStringLiteral("bookshelfId")},
            nullptr};
}
