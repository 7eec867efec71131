#pragma once

#include <QPointF>
#include <QString>
#include <QStringList>

// What a page web view does with a navigation: the page script's reports,
// links inside the book, outside links and everything else. Prefixes are
// recognised in any letter case; payloads keep theirs.
class JOVNavigationPolicy {
public:
    enum class Action {
        Proceed,            // let the navigation go on (the page itself, book files, anything else)
        Touch,              // "touchstart:" / "touchend:" with a point
        TouchIgnored,       // a touch report without exactly two numbers
        SelectedAnnotation, // "kavoscheme:" with an annotation id
        SelectedImage,      // "kavoimgscheme:" with an image source
        CheckMoveToAnchor,  // a book link whose last component has a fragment
        MoveToAnchor,       // a book link to another page file
        UrlClicked,         // http, https or mailto, as written
        Log,                // "ios-log:" with the decoded text
        Refused,            // a local file outside the engine's scheme, a report that is not one
    };

    struct Decision {
        Action action = Action::Proceed;
        QString payload;
        QPointF point;
        bool proceed() const { return action == Action::Proceed; }
    };

    // `strPath` is the (percent-encoded) path of the page being shown,
    // `strOrgPath` that of the spine file it was built from.
    static Decision decide(const QString &urlText, const QString &strPath, const QString &strOrgPath);

    // A report of the page script, which arrives over the page's report
    // channel: its name (one of reportNames()) and payload. A picture is
    // handed on only as a file inside `bookFolder` or as inline data;
    // anything else is refused.
    static Decision report(const QString &name, const QString &payload, const QString &bookFolder);
    // The report names, with their colon, in lower case.
    static const QStringList &reportNames();
    // True when the address uses one of the report names as its scheme: such
    // an address never reports anything when navigated to.
    static bool isReport(const QString &urlText);

    // A link's path with its percent escapes decoded ("+" stays a plus sign).
    static QString decodedPath(const QString &text);

private:
    static Decision bookLink(const QString &urlText, const QString &rest, const QString &strPath,
                             const QString &strOrgPath);
    static Decision touch(const QString &rest);
};
