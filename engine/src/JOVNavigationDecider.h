#pragma once

#include "JOVNavigationPolicy.h"

#include <QString>
#include <QUrl>
#include <QWebEnginePage>

// Decides, for a page web view, what each navigation, same-document link and
// page-script report leads to, before anything reaches the view's delegate.
// Only the reader's own click on a link of the page's top document reaches
// the delegate as a link; report addresses never report anything when
// navigated to (reports arrive over the report channel only), and frames
// navigate nowhere.
class JOVNavigationDecider {
public:
    // A fragment change counts as the reader's click when the reader pressed
    // a button or key at most this long before.
    static constexpr qint64 UserInputWindowMilliseconds = 3000;

    // The page shown (percent-encoded path) and the spine file it was built
    // from, as the view's strPath and strOrgPath give them.
    struct Paths {
        QString strPath;
        QString strOrgPath;
    };

    // A navigation the web engine asks about. The decision's proceed() says
    // whether it goes on; any other action is for the delegate.
    static JOVNavigationPolicy::Decision navigation(const QUrl &url, QWebEnginePage::NavigationType type,
                                                    bool isMainFrame, const Paths &paths);

    // The page's address changed to a fragment of `servedPage` (a link to a
    // place of the page itself, which the web engine never asks about).
    // `sinceUserInput` is the time since the reader last pressed a button or
    // key, negative when never.
    static JOVNavigationPolicy::Decision fragment(const QUrl &url, const QString &servedPage, const Paths &paths,
                                                  qint64 sinceUserInput);

    // Whether a load the page reports (started, finished or failed) is a
    // load of the view: its own page, or an address the view lets load. A
    // refused navigation is reported as a load that failed; it is none of
    // the view's.
    static bool loadsInView(const QUrl &url, const QString &servedPage, const Paths &paths);

    // A report of the page script over the report channel.
    static JOVNavigationPolicy::Decision report(const QString &name, const QString &payload,
                                                const QString &bookFolder);
};
