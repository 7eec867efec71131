#pragma once

#include "KavoEngineExport.h"

#include <QString>

#include <bitset>
#include <initializer_list>

class JOVWebView;

// What a page web view reports to its owner. The first ten operations are
// required and always sent; the optional ones (from jovWebViewRequestPrevSpine
// on) are sent only when the owner lists them in implementedOperations().
// Every operation's first argument is the sending web view.
class KAVOENGINE_EXPORT JOVWebViewDelegate {
public:
    enum class Operation {
        jovWebViewWillSplitScript,
        jovWebViewDidStartLoad,
        jovWebViewDidFinishLoad,
        didFailLoadWithError,
        jovWebViewCalAnnotation,
        moveDidFinished,
        jovWebViewEnableMoveToPrevSpine,
        jovWebViewEnableMoveToNextSpine,
        SelectionData,
        jovWebViewSelectionNone,
        // Optional from here on.
        jovWebViewRequestPrevSpine,
        jovWebViewRequestNextSpine,
        jovWebViewRequestPrevSubSpine,
        jovWebViewRequestNextSubSpine,
        moveToAnchor,
        CheckMoveToAnchor,
        selectedAnnotation,
        selectedImage,
        linkClicked,
        urlClicked,
        requestImageURL,
        requestURL,
        XPathToCfiResult,
        jovWebViewEndSentence,
        jovWebViewGetSentence,
    };
    static constexpr int OperationCount = 25;
    static constexpr int RequiredCount = 10;
    using Operations = std::bitset<OperationCount>;

    static Operations operations(std::initializer_list<Operation> list);
    static Operations requiredOperations();

    virtual ~JOVWebViewDelegate() = default;

    // The operations this owner implements: the required ones and those
    // optional ones it overrides.
    virtual Operations implementedOperations() const { return requiredOperations(); }
    bool respondsTo(Operation operation) const;

    // A load finished, before the page is laid out.
    virtual void jovWebViewWillSplitScript(JOVWebView *webView) = 0;
    virtual void jovWebViewDidStartLoad(JOVWebView *webView) = 0;
    // 0.2 seconds after a load's finish handling.
    virtual void jovWebViewDidFinishLoad(JOVWebView *webView) = 0;
    // The load failed; the reason.
    virtual void jovWebViewDidFailLoadWithError(JOVWebView *webView, const QString &error) = 0;
    // A counted load, before its load-order move: marks and links may be drawn.
    virtual void jovWebViewCalAnnotation(JOVWebView *webView) = 0;
    // A move ended on the page.
    virtual void jovWebView(JOVWebView *webView, int moveDidFinished) = 0;
    virtual bool jovWebViewEnableMoveToPrevSpine(JOVWebView *webView) = 0;
    virtual bool jovWebViewEnableMoveToNextSpine(JOVWebView *webView) = 0;
    // The context menu was asked for over a selection; the selected text.
    virtual void jovWebViewSelectionData(JOVWebView *webView, const QString &SelectionData) = 0;
    // The left button was released with nothing selected.
    virtual void jovWebViewSelectionNone(JOVWebView *webView) = 0;

    virtual void jovWebViewRequestPrevSpine(JOVWebView * /*webView*/) {}
    virtual void jovWebViewRequestNextSpine(JOVWebView * /*webView*/) {}
    // Declared for owners; the web view does not send it.
    virtual void jovWebViewRequestPrevSubSpine(JOVWebView * /*webView*/) {}
    // A two-page step landed on the last page.
    virtual void jovWebViewRequestNextSubSpine(JOVWebView * /*webView*/) {}
    // A link to another page file (decoded path).
    virtual void jovWebViewMoveToAnchor(JOVWebView * /*webView*/, const QString & /*moveToAnchor*/) {}
    // A link with a fragment: the decoded path, "#" and the fragment.
    virtual void jovWebViewCheckMoveToAnchor(JOVWebView * /*webView*/, const QString & /*CheckMoveToAnchor*/) {}
    virtual void jovWebViewSelectedAnnotation(JOVWebView * /*webView*/, const QString & /*selectedAnnotation*/) {}
    // A picture was clicked: a picture of the book as its file path, any other source as it is.
    virtual void jovWebViewSelectedImage(JOVWebView * /*webView*/, const QString & /*selectedImage*/) {}
    // Declared for owners; not sent.
    virtual void jovWebViewLinkClicked(JOVWebView * /*webView*/, bool /*linkClicked*/) {}
    // The reader clicked an http, https or mailto link (decoded URL text).
    virtual void jovWebViewUrlClicked(JOVWebView * /*webView*/, const QString & /*urlClicked*/) {}
    // Declared for owners; not sent.
    virtual void jovWebViewRequestImageURL(JOVWebView * /*webView*/, const QString & /*requestImageURL*/) {}
    virtual void jovWebViewRequestURL(JOVWebView * /*webView*/, const QString & /*requestURL*/) {}
    // False when the position of load order 5 could not be converted.
    virtual void jovWebViewXPathToCfiResult(JOVWebView * /*webView*/, bool /*XPathToCfiResult*/) {}
    // Read-aloud went past the last sentence.
    virtual void jovWebViewEndSentence(JOVWebView * /*webView*/, const QString & /*color*/) {}
    virtual void jovWebViewGetSentence(JOVWebView * /*webView*/, const QString & /*sentence*/, int /*current*/,
                                       int /*total*/) {}
};
