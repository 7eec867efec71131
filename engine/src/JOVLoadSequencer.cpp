#include "JOVLoadSequencer.h"

JOVLoadSequencer::JOVLoadSequencer(Steps steps)
    : m_steps(std::move(steps))
    , m_alive(std::make_shared<bool>(true))
{
}

JOVLoadSequencer::~JOVLoadSequencer()
{
    *m_alive = false;
}

void JOVLoadSequencer::loadStarted()
{
    m_steps.started();
}

void JOVLoadSequencer::loadFinished(bool ok)
{
    if (!m_steps.hasDelegate())
        return;
    if (!ok) {
        m_steps.failed();
        return;
    }
    // Each step may wait for the page script; the view (and this sequencer
    // with it) may be gone when it returns. The steps are copied so that
    // they outlive the sequencer while they run.
    const std::shared_ptr<bool> alive = m_alive;
    const Steps steps = m_steps;
    const auto run = [&alive](const std::function<void()> &step) {
        if (*alive)
            step();
        return *alive;
    };
    if (!run(steps.checkReady) || steps.currentSpine() == -1)
        return;
    if (!run(steps.willSplit))
        return;
    const int pages = steps.layout();
    if (!*alive)
        return;
    if (pages > 0) {
        if (steps.loadOrder() == XPathLoadOrder && !run(steps.xpathTarget))
            return;
        if (!run(steps.readAnchors) || !run(steps.calAnnotation) || !run(steps.moveForLoadOrder))
            return;
    }
    run(steps.finished);
}
