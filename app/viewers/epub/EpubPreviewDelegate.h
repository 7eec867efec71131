#pragma once

#include "JOVWebViewDelegate.h"

#include <functional>

// The settings preview's web view reports to the viewer through this: its
// start and end of loading hide and show the preview; it may move within
// its page freely; every other report is of no interest to a preview.
class EpubPreviewDelegate : public JOVWebViewDelegate {
public:
    EpubPreviewDelegate(std::function<void(JOVWebView *)> didStartLoad, std::function<void(JOVWebView *)> didFinishLoad)
        : m_didStartLoad(std::move(didStartLoad)), m_didFinishLoad(std::move(didFinishLoad))
    {
    }

    void jovWebViewWillSplitScript(JOVWebView *) override {}
    void jovWebViewDidStartLoad(JOVWebView *webView) override { m_didStartLoad(webView); }
    void jovWebViewDidFinishLoad(JOVWebView *webView) override { m_didFinishLoad(webView); }
    void jovWebViewDidFailLoadWithError(JOVWebView *, const QString &) override {}
    void jovWebViewCalAnnotation(JOVWebView *) override {}
    void jovWebView(JOVWebView *, int) override {}
    bool jovWebViewEnableMoveToPrevSpine(JOVWebView *) override { return true; }
    bool jovWebViewEnableMoveToNextSpine(JOVWebView *) override { return true; }
    void jovWebViewSelectionData(JOVWebView *, const QString &) override {}
    void jovWebViewSelectionNone(JOVWebView *) override {}

private:
    std::function<void(JOVWebView *)> m_didStartLoad;
    std::function<void(JOVWebView *)> m_didFinishLoad;
};
