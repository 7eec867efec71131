#pragma once

#include "JOVWebViewDelegate.h"

#include <QPointer>

#include <functional>

class JOVWebView;
class QWidget;

// A vertical book's pages follow each other downwards, so in a two-page
// spread the shown page web view holds one page of the spread only. The
// facing page is a second web view of the same item that shows the page
// after the shown one, beside it: to its left when the lines run
// right-to-left, to its right when they run left-to-right. It follows the
// shown view's page and reloads when that view loaded its item again
// (other settings, another size). It reports nothing to the engine view:
// positions, counts and moves stay the shown view's. Once laid out it is
// handed to `laidOut`, which draws the marks that belong on its page.
class JOVFacingPage : public JOVWebViewDelegate {
public:
    // Builds and loads an item's page into a web view.
    using Loader = std::function<bool(JOVWebView *webView, int spine)>;
    using LaidOut = std::function<void(JOVWebView *webView)>;

    JOVFacingPage(QWidget *parent, Loader loader, LaidOut laidOut = {});
    ~JOVFacingPage() override;
    JOVFacingPage(const JOVFacingPage &) = delete;
    JOVFacingPage &operator=(const JOVFacingPage &) = delete;

    JOVWebView *webView() const { return m_webView; }
    // The page the facing view shows (or will show once loaded); 0 when none.
    int page() const;

    // Whether the shown view `main` needs a facing page: a vertical item in
    // a spread, laid out across the whole spread, not on its last page.
    static bool needed(const JOVWebView *main, bool spread, int spreadWidth);
    // Shows main's next page of main's item, loading it first when needed.
    void follow(JOVWebView *main);

    // Page web view callbacks: nothing is reported on.
    void jovWebViewWillSplitScript(JOVWebView *) override {}
    void jovWebViewDidStartLoad(JOVWebView *) override {}
    void jovWebViewDidFinishLoad(JOVWebView *) override {}
    void jovWebViewDidFailLoadWithError(JOVWebView *, const QString &) override {}
    void jovWebViewCalAnnotation(JOVWebView *webView) override;
    void jovWebView(JOVWebView *, int) override {}
    bool jovWebViewEnableMoveToPrevSpine(JOVWebView *) override { return false; }
    bool jovWebViewEnableMoveToNextSpine(JOVWebView *) override { return false; }
    void jovWebViewSelectionData(JOVWebView *, const QString &) override {}
    void jovWebViewSelectionNone(JOVWebView *) override {}

private:
    QPointer<JOVWebView> m_webView;
    Loader m_loader;
    LaidOut m_laidOut;
    // The shown view and its load whose item is loaded here.
    QPointer<JOVWebView> m_source;
    int m_sourceLoad = -1;
};
