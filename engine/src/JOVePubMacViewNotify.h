#pragma once

// The engine view's reporting rule, shared by the files that implement it.
#include "JOVCallback.h"
#include "JOVePubMacView.h"
#include "JOVTrace.h"

template <class Call>
bool JOVePubMacView::notify(Op operation, Call &&call)
{
    if (m_closed)
        return false;
    if (responds(operation))
        JOVTrace::print(m_Debug, 4, __LINE__, __func__,
                        QString::fromLatin1(JOVePubMacViewDelegate::operationName(operation)));
    JOVCallback::send(engine_delegate_, operation, std::forward<Call>(call));
    return !m_closed;
}
