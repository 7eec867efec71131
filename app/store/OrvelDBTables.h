#pragma once

#include "CoreBookAnnotation.h"
#include "CoreBookConfig.h"
#include "CoreBookShelf.h"
#include "CoreDefaultInfo.h"
#include "CoreUserInfo.h"
#include "OrvelDBTable.h"

// The six tables of the application database besides the book tables:
// version, settings, accounts, bookshelves, annotations, reading settings.
// Each is made once and lives for the process.
class OrvelDBTables {
public:
    // The application's own name in "ApplicationVer" and "ApplicationInfo".
    static inline const QString AppName = QStringLiteral("OrvelTarno");

    // "ApplicationVer" rows hold the stored version text.
    static const OrvelDBTable<QString> &applicationVer();
    static const OrvelDBTable<CoreDefaultInfo> &applicationInfo();
    static const OrvelDBTable<CoreBookConfig> &bookConfig();
    static const OrvelDBTable<CoreBookAnnotation> &bookAnnotation();
    static const OrvelDBTable<CoreUserInfo> &userInfo();
    static const OrvelDBTable<CoreBookShelf> &bookShelf();

private:
    static OrvelDBTable<QString> makeApplicationVer();
    static OrvelDBTable<CoreDefaultInfo> makeApplicationInfo();
    static OrvelDBTable<CoreBookConfig> makeBookConfig();
    static OrvelDBTable<CoreBookAnnotation> makeBookAnnotation();
    static OrvelDBTable<CoreUserInfo> makeUserInfo();
    static OrvelDBTable<CoreBookShelf> makeBookShelf();
};
