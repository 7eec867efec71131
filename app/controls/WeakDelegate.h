#pragma once

#include <QObject>
#include <QPointer>

// A delegate held weakly: when the object behind the interface is a QObject
// and has been destroyed, the delegate reads as absent, so a control never
// calls an owner that is gone.
template <class Interface>
class WeakDelegate {
public:
    WeakDelegate() = default;

    void set(Interface *delegate)
    {
        m_delegate = delegate;
        m_tracker = dynamic_cast<QObject *>(delegate);
        m_tracked = m_tracker != nullptr;
    }

    Interface *get() const
    {
        if (m_tracked && !m_tracker)
            return nullptr;
        return m_delegate;
    }

private:
    Interface *m_delegate = nullptr;
    QPointer<QObject> m_tracker;
    bool m_tracked = false;
};
