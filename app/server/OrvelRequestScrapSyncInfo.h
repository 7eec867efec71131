/*
 * Gathers one book's state and its annotations for a sync message. The plain values are read-only
 * after construction, while the four lists are handed out by reference and filled from outside,
 * here by OrvelRequestScrapSync. The lists hold shared pointers, so an item can still be changed
 * after it was appended, until dictionary() is called.
 */
#pragma once

#include "CoreBookInfo.h"
#include "OrvelSyncAnnotationStatusInfo.h"
#include "OrvelSyncBookmarkInfo.h"
#include "OrvelSyncHighlightInfo.h"
#include "OrvelSyncMemoInfo.h"

// One book of the annotation request: its state as JSON numbers and texts,
// the annotations reported for it and their status records.
class OrvelRequestScrapSyncInfo : public OrvelComObject {
public:
    // The needed values are copied, so the book need not outlive the record. The lists start
    // empty.
    OrvelRequestScrapSyncInfo(const CoreBookInfo &book, const QString &statusCd);

    // The book's keys, then each annotation and status list that is not empty.
    QVariantMap dictionary() const override;

    const QString &ebookId() const { return ebookId_; }
    // A number here, whereas OrvelRequestEbookSyncInfo holds its seq as text.
    int seq() const { return seq_; }
    const QString &statusCd() const { return statusCd_; }
    int favor() const { return favor_; }
    int finishRead() const { return finishRead_; }
    int finishReadCount() const { return finishReadCount_; }
    int lastReadPercent() const { return lastReadPercent_; }
    const QString &lastUpdateDate() const { return lastUpdateDate_; }
    // Sent as "syncBookmarkList", "syncHighlightList" and "syncMemoList".
    QList<std::shared_ptr<OrvelSyncBookmarkInfo>> &syncBookmarkXPath() { return syncBookmarkXPath_; }
    // The const overloads protect the list itself, but the items they point to can still be
    // modified.
    const QList<std::shared_ptr<OrvelSyncBookmarkInfo>> &syncBookmarkXPath() const { return syncBookmarkXPath_; }
    QList<std::shared_ptr<OrvelSyncHighlightInfo>> &syncHighlightXPath() { return syncHighlightXPath_; }
    const QList<std::shared_ptr<OrvelSyncHighlightInfo>> &syncHighlightXPath() const { return syncHighlightXPath_; }
    QList<std::shared_ptr<OrvelSyncMemoInfo>> &syncMemoInfoXPath() { return syncMemoInfoXPath_; }
    const QList<std::shared_ptr<OrvelSyncMemoInfo>> &syncMemoInfoXPath() const { return syncMemoInfoXPath_; }
    // setScrap() adds one entry here for the annotation it reports, while setScrapList() leaves
    // the list untouched.
    QList<std::shared_ptr<OrvelSyncAnnotationStatusInfo>> &syncStatusList() { return syncStatusList_; }
    const QList<std::shared_ptr<OrvelSyncAnnotationStatusInfo>> &syncStatusList() const { return syncStatusList_; }

private:
    QString ebookId_;
    int seq_ = 0;
    QString statusCd_;
    int favor_ = 0;
    int finishRead_ = 0;
    int finishReadCount_ = 0;
    int lastReadPercent_ = 0;
    QString lastUpdateDate_;
    // Each list keeps its items in the order in which they were appended.
    QList<std::shared_ptr<OrvelSyncBookmarkInfo>> syncBookmarkXPath_;
    QList<std::shared_ptr<OrvelSyncHighlightInfo>> syncHighlightXPath_;
    QList<std::shared_ptr<OrvelSyncMemoInfo>> syncMemoInfoXPath_;
    QList<std::shared_ptr<OrvelSyncAnnotationStatusInfo>> syncStatusList_;
};
