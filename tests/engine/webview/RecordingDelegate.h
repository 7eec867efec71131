/*
 * A delegate for tests that turns the callbacks of a page web view into a list of texts, so a test
 * can check what happened and in what order. Callbacks go through record(), which stores the text
 * and its time side by side. The two questions about moving to a neighbouring spine item are
 * answered from public flags and leave no trace in the list.
 */
#pragma once

#include "JOVWebViewDelegate.h"

#include <QElapsedTimer>
#include <QString>
#include <QStringList>

// Records every callback of a page web view as "name" or "name:value",
// with the time each arrived.
class RecordingDelegate : public JOVWebViewDelegate {
public:
    RecordingDelegate() { m_clock.start(); }

    // Sets all bits, so the web view takes each optional callback as implemented.
    Operations implementedOperations() const override { return Operations().set(); }

    // A test sets these to false to act as the start or end of the book.
    bool enableNext = true;
    bool enablePrev = true;

    QStringList events;
    // Milliseconds since creation at which the named event last arrived; -1 when never.
    qint64 timeOf(const QString &name) const;
    // Compares the whole text, value included: "moved:3" is found, but "moved" alone is not.
    bool has(const QString &event) const { return events.contains(event); }
    int count(const QString &event) const { return int(events.count(event)); }
    // Empties both lists together and lets the clock run on, so later times still count from
    // creation.
    void clear() { events.clear(); m_times.clear(); }

    void jovWebViewWillSplitScript(JOVWebView *) override { record(QStringLiteral("willSplit")); }
    void jovWebViewDidStartLoad(JOVWebView *) override { record(QStringLiteral("didStart")); }
    void jovWebViewDidFinishLoad(JOVWebView *) override { record(QStringLiteral("didFinish")); }
    void jovWebViewDidFailLoadWithError(JOVWebView *, const QString &) override { record(QStringLiteral("didFail")); }
    void jovWebViewCalAnnotation(JOVWebView *) override { record(QStringLiteral("calAnnotation")); }
    void jovWebView(JOVWebView *, int page) override { record(QStringLiteral("moved:%1").arg(page)); }
    bool jovWebViewEnableMoveToPrevSpine(JOVWebView *) override { return enablePrev; }
    bool jovWebViewEnableMoveToNextSpine(JOVWebView *) override { return enableNext; }
    void jovWebViewSelectionData(JOVWebView *, const QString &text) override { record(QStringLiteral("selection:") + text); }
    void jovWebViewSelectionNone(JOVWebView *) override { record(QStringLiteral("selectionNone")); }
    void jovWebViewRequestPrevSpine(JOVWebView *) override { record(QStringLiteral("requestPrev")); }
    void jovWebViewRequestNextSpine(JOVWebView *) override { record(QStringLiteral("requestNext")); }
    void jovWebViewRequestNextSubSpine(JOVWebView *) override { record(QStringLiteral("requestNextSub")); }
    void jovWebViewMoveToAnchor(JOVWebView *, const QString &path) override { record(QStringLiteral("moveToAnchor:") + path); }
    void jovWebViewCheckMoveToAnchor(JOVWebView *, const QString &path) override
    {
        record(QStringLiteral("checkMoveToAnchor:") + path);
    }
    void jovWebViewSelectedAnnotation(JOVWebView *, const QString &id) override { record(QStringLiteral("annotation:") + id); }
    void jovWebViewSelectedImage(JOVWebView *, const QString &source) override { record(QStringLiteral("image:") + source); }
    void jovWebViewUrlClicked(JOVWebView *, const QString &url) override { record(QStringLiteral("url:") + url); }
    // The flag is written as a number, so success reads "xpathResult:1".
    void jovWebViewXPathToCfiResult(JOVWebView *, bool ok) override { record(QStringLiteral("xpathResult:%1").arg(ok)); }

private:
    void record(const QString &event);

    QElapsedTimer m_clock;
    // Holds the full event text with its time, so timeOf() needs the value part too.
    QList<QPair<QString, qint64>> m_times;
};
