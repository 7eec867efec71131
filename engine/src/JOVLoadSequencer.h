#pragma once

#include <functional>
#include <memory>

// The order of a page web view's work around a load: what a started load
// resets, and the steps of a finished one (readiness, layout, the XPath
// target, links, marks, the load-order move, the finish callback). The steps
// themselves belong to the view; the sequencer only decides which run and
// when, so that the order can be tested without a web view.
//
// Steps may wait for the page script, and the view may be released while
// one waits; the sequencer then stops, touching nothing of the view.
class JOVLoadSequencer {
public:
    struct Steps {
        std::function<bool()> hasDelegate;
        std::function<int()> currentSpine;
        std::function<int()> loadOrder;
        std::function<void()> started;     // reset the load state, tell the delegate
        std::function<void()> failed;      // tell the delegate the load failed
        std::function<void()> checkReady;  // trace a page that is not complete
        std::function<void()> willSplit;   // the delegate's last word before the layout
        std::function<int()> layout;       // lay out; the page count, 0 when it failed
        std::function<void()> xpathTarget; // turn the XPath target into a CFI target
        std::function<void()> readAnchors;
        std::function<void()> calAnnotation;
        std::function<void()> moveForLoadOrder;
        std::function<void()> finished;    // mark the load finished, send the finish callback later
    };

    // The load order that asks for an XPath target.
    static constexpr int XPathLoadOrder = 5;

    explicit JOVLoadSequencer(Steps steps);
    ~JOVLoadSequencer();

    void loadStarted();
    void loadFinished(bool ok);

private:
    Steps m_steps;
    // Cleared when the sequencer goes, so that a sequence in progress sees it.
    std::shared_ptr<bool> m_alive;
};
