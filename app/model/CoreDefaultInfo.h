#pragma once

#include <QString>

// The application settings, kept by the application database in one row.
class CoreDefaultInfo {
public:
    QString defaultSavePath;
    QString nowSavePath;
    // Default colour of new highlights ("#rrggbb"), empty when none.
    QString currentAnnotationColor;
    bool isEpubApplyGlobalConfig = false;
    bool isPdfApplyGlobalConfig = false;
    bool isComicApplyGlobalConfig = false;
    bool isSyncLastReadInfo = false;
    // 0 the full information line, 1 page numbers only, 2 nothing.
    int epubShowInfoType = 0;
};
