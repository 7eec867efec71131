#pragma once

#include "KavoEngineExport.h"

#include "JOVProperty.h"

#include <QString>
#include <QVariantMap>

#include <memory>

// The book the host hands to the engine view before opening it.
class KAVOENGINE_EXPORT JOVePubContent {
public:
    JOVePubContent();

    // A new content with every property set through its setter; the book
    // dictionary is shared, not copied.
    std::shared_ptr<JOVePubContent> copy() const;

    // The package parser turns apostrophes into grave accents; setting the
    // title turns them back.
    const QString &Title() const { return Title_; }
    void setTitle(const QString &value);

    JOV_PROPERTY(QString, BookId, setBookId)
    JOV_PROPERTY(QString, Publisher, setPublisher)
    JOV_PROPERTY(QString, Writer, setWriter)
    JOV_PROPERTY(QString, Type, setType)
    JOV_PROPERTY(QString, PrdtID, setPrdtID)
    JOV_PROPERTY(QString, Uuid, setUuid)
    JOV_PROPERTY(QString, ContentPath, setContentPath)
    JOV_PROPERTY(QString, ThumbPath, setThumbPath)
    // Held by reference for the host; the engine does not read it.
    JOV_PROPERTY(std::shared_ptr<QVariantMap>, dictEpub, setDictEpub)
    // 1: open at the CFI in LastPosition; any other value: at LastXPath.
    JOV_PROPERTY(int, LastReadPositionType, setLastReadPositionType)
    JOV_PROPERTY(QString, LastSpineID, setLastSpineID)
    JOV_PROPERTY(QString, LastPosition, setLastPosition)
    JOV_PROPERTY(QString, LastXPath, setLastXPath)
    JOV_PROPERTY(int, LastXPathOffset, setLastXPathOffset)

private:
    QString Title_;
};
