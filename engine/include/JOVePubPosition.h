#pragma once

#include "KavoEngineExport.h"

#include "JOVProperty.h"

#include <QString>

#include <memory>

// A reading position as the engine reports it.
class KAVOENGINE_EXPORT JOVePubPosition {
public:
    JOVePubPosition() { setLastReadPositionType(1); }

    // Every property is plain, so a member-wise copy is the copy through the setters.
    std::shared_ptr<JOVePubPosition> copy() const { return std::make_shared<JOVePubPosition>(*this); }

    // 1: the position is the CFI in LastPosition; any other value: XPath and offset.
    JOV_PROPERTY(int, LastReadPositionType, setLastReadPositionType)
    JOV_PROPERTY(QString, LastPosition, setLastPosition)
    JOV_PROPERTY(QString, LastXPath, setLastXPath)
    JOV_PROPERTY(int, LastXPathOffset, setLastXPathOffset)
    JOV_PROPERTY(int, LastSpineID, setLastSpineID)
};
