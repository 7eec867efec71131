/*
 * Builds ready-made records in memory without touching the database. Each function starts from a
 * newly constructed record and assigns only some of its fields, so the rest keep what the record
 * type gives them. No state is shared; the settings take their paths from the data manager, the
 * shelf its name from the localised text.
 */
#include "OrvelDBDefaults.h"

#include "CoreDataManagerInterface.h"
#include "Localized.h"
#include "Utilities.h"

CoreDefaultInfo OrvelDBDefaults::applicationInfo(const CoreDataManagerInterface &manager)
{
    CoreDefaultInfo info;
    info.defaultSavePath = manager.m_BookDataBasePath();
    info.nowSavePath = manager.m_BookDataPath();
    info.currentAnnotationColor = QStringLiteral("");
    info.isSyncLastReadInfo = true;
    return info;
}

CoreUserInfo OrvelDBDefaults::userInfo()
{
    CoreUserInfo user;
    user.storeId = StoreId;
    return user;
}

CoreBookShelf OrvelDBDefaults::bookShelf()
{
    const QString name = Localized::string(QStringLiteral("DefaultBookshelfName"));
    CoreBookShelf shelf(name, 0, CoreBookShelf::DefaultShelf);
    // Name and id come from one lookup, so they cannot stem from different translations.
    shelf.bookshelfId = Utilities::makeUUID(name);
    return shelf;
}

CoreBookConfig OrvelDBDefaults::bookConfig(const QString &uniqueId)
{
    CoreBookConfig config;
    config.uniqueId = uniqueId;
    // The list holds the addresses of the record's own fields; looping over QString values would
    // change copies only.
    for (QString *text : {&config.backColor, &config.fontColor, &config.fontFamily, &config.fontPath,
                          &config.fontWeight})
        *text = QStringLiteral("");
    config.fontSize = 100;
    config.lineHeight = 1.0f;
    config.topBottomMargin = 2.0f;
    config.leftRightMargin = 2.0f;
    config.textAlign = 4;
    config.pageMode = 2;
    return config;
}

CoreBookAnnotation OrvelDBDefaults::bookAnnotation(const QString &annotationId)
{
    CoreBookAnnotation annotation;
    annotation.annotationId = annotationId;
    annotation.annotationDrawType = CoreBookAnnotation::Underline;
    annotation.highlightColor = QStringLiteral("ffd700");
    for (QString *text : {&annotation.endPos, &annotation.memo, &annotation.modifiedTime, &annotation.sentence,
                          &annotation.xpathEnd, &annotation.xpathStart})
        *text = QStringLiteral("");
    return annotation;
}
