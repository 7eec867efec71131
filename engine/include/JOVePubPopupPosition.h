#pragma once

#include "KavoEngineExport.h"

#include "JOVProperty.h"

#include <memory>

// Where a selection popover is anchored, in the engine view's points.
class KAVOENGINE_EXPORT JOVePubPopupPosition {
public:
    // Every property is plain, so a member-wise copy is the copy through the setters.
    std::shared_ptr<JOVePubPopupPosition> copy() const { return std::make_shared<JOVePubPopupPosition>(*this); }

    JOV_PROPERTY(int, X, setX)
    JOV_PROPERTY(int, Y, setY)
    JOV_PROPERTY(int, Width, setWidth)
    JOV_PROPERTY(int, Height, setHeight)
    // 1 when the popover opens below the selection, 0 above.
    JOV_PROPERTY(int, ArrowType, setArrowType)
};
