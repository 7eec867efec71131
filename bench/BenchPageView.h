#pragma once

#include "JOVSpinePageBuilder.h"
#include "JOVWebViewDelegate.h"

class JOVePubMacView;
class JOVWebView;
class QWidget;

// The floor of the engine view benchmarks: a bare page web view showing
// one item of the engine view's book, built by the same page builder from
// the same settings, with no engine logic around it.
class BenchPageView : public JOVWebViewDelegate {
public:
    // In `parent` at the engine view's page rectangle; `spread` lays out two
    // pages side by side.
    BenchPageView(JOVePubMacView &engine, QWidget *parent, bool spread = false);
    ~BenchPageView() override;

    JOVWebView *webView() const { return m_webView; }
    // Seconds from the load to the first paint after it was laid out at
    // page 1; -1 when it did not show.
    double show(int spine);

    void jovWebViewDidFinishLoad(JOVWebView *) override { m_finished = true; }
    void jovWebViewWillSplitScript(JOVWebView *) override {}
    void jovWebViewDidStartLoad(JOVWebView *) override {}
    void jovWebViewDidFailLoadWithError(JOVWebView *, const QString &) override {}
    void jovWebViewCalAnnotation(JOVWebView *) override {}
    void jovWebView(JOVWebView *, int) override {}
    bool jovWebViewEnableMoveToPrevSpine(JOVWebView *) override { return false; }
    bool jovWebViewEnableMoveToNextSpine(JOVWebView *) override { return false; }
    void jovWebViewSelectionData(JOVWebView *, const QString &) override {}
    void jovWebViewSelectionNone(JOVWebView *) override {}

private:
    JOVSpinePageBuilder m_builder;
    JOVWebView *m_webView;
    bool m_finished = false;
};
