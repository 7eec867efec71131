/*
 * Plain data holder without checks of its own: it carries a mark's identity, its place as a
 * position pair or as XPaths with offsets, and its look, text and page geometry.
 */
#pragma once

#include "KavoEngineExport.h"

#include "JOVProperty.h"

#include <QString>

// A bookmark (type 1), highlight (2) or memo (3) passed between host and
// engine. Every property starts empty; Version 0 means the XPath range.
class KAVOENGINE_EXPORT JOVePubAnnotation {
    // The class names no access level, so what callers can reach rests on JOV_PROPERTY.
    // JOVePubMacView::setAnnotation copies marks field by field, so a property added here needs
    // adding there too.
    JOV_PROPERTY(QString, AnnotationId, setAnnotationId)
    JOV_PROPERTY(int, Type, setType)
    JOV_PROPERTY(int, Version, setVersion)
    JOV_PROPERTY(int, drawType, setDrawType)
    JOV_PROPERTY(QString, SpineID, setSpineID)
    JOV_PROPERTY(QString, StartPos, setStartPos)
    JOV_PROPERTY(QString, EndPos, setEndPos)
    JOV_PROPERTY(QString, StartXPath, setStartXPath)
    JOV_PROPERTY(QString, EndXPath, setEndXPath)
    JOV_PROPERTY(int, startXPathOffset, setStartXPathOffset)
    JOV_PROPERTY(int, endXPathOffset, setEndXPathOffset)
    JOV_PROPERTY(QString, SelectedText, setSelectedText)
    JOV_PROPERTY(QString, Color, setColor)
    JOV_PROPERTY(QString, Memo, setMemo)
    JOV_PROPERTY(int, pageNo, setPageNo)
    JOV_PROPERTY(int, _pageNo, set_pageNo)
    JOV_PROPERTY(int, x, setX)
    JOV_PROPERTY(int, y, setY)
    JOV_PROPERTY(int, Width, setWidth)
    JOV_PROPERTY(int, Height, setHeight)
};
