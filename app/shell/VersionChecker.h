#pragma once

#include "Bundle.h"

#include <QString>

#include <functional>

// Runs once at start-up: compares the application's version text with the
// one stored in the database (migrating from the stored one when they
// differ), removes every installed book's ".jov_view" folder, and asks the
// update server whether a newer version exists; when one does, the update
// notice handler posts the notice.
class VersionChecker {
public:
    using UpdateNoticeHandler = std::function<void(const QString &version, const QString &downloadUrl)>;

    static inline const QString ViewerCacheFolderName = QStringLiteral(".jov_view");
    static inline const QString BookClubFilterKey = QStringLiteral("MyBookClubFilterData");

    // The version text ("%@%03d" of short version and build number) and the
    // short version compared with the update server's reply.
    explicit VersionChecker(const QString &versionText = Bundle::versionText(),
                            const QString &shortVersion = Bundle::shortVersion());

    void setUpdateNoticeHandler(UpdateNoticeHandler handler) { m_updateNotice = std::move(handler); }

    // The whole check; returns before the update server answers.
    void checkVersion();
    void migrate(const QString &oldVersion);
    void deleteViewerCacheFolderAll();
    // Removes the ".jov_view" folder directly inside the save path: a real
    // folder with its contents, a link of that name as a link only. False
    // when nothing was removed.
    static bool deleteViewerCacheFolder(const QString &savePath);
    void resetMyBookClubFilterData();
    void updateCheck();

private:
    QString m_versionText;
    QString m_shortVersion;
    UpdateNoticeHandler m_updateNotice;
};
