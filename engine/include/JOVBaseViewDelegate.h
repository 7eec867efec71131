#pragma once

#include "KavoEngineExport.h"

class JOVBaseView;
class QEvent;
class QTouchEvent;

// What a base view tells its delegate. Every operation is optional: the
// default bodies do nothing.
class KAVOENGINE_EXPORT JOVBaseViewDelegate {
public:
    virtual ~JOVBaseViewDelegate() = default;

    // A show animation ended.
    virtual void showAnimationFinished(JOVBaseView * /*view*/) {}
    // A close animation ended; the view is removed right after.
    virtual void closeAnimationFinished(JOVBaseView * /*view*/) {}
    virtual void touchesBegan(JOVBaseView * /*view*/, QTouchEvent * /*event*/) {}
    virtual void touchesMoved(JOVBaseView * /*view*/, QTouchEvent * /*event*/) {}
    virtual void touchesEnded(JOVBaseView * /*view*/, QTouchEvent * /*event*/) {}
    virtual void touchesCancelled(JOVBaseView * /*view*/, QTouchEvent * /*event*/) {}
};
