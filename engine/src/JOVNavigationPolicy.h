#pragma once

#include <QPointF>
#include <QString>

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
        SelectedImage,      // "kavoimgscheme:" with an image source (a book picture as its file path)
        CheckMoveToAnchor,  // a book link whose last component has a fragment
        MoveToAnchor,       // a book link to another page file
        UrlClicked,         // http, https or mailto, percent-decoded
        Log,                // "ios-log:" with the decoded text
        Refused,            // a local file outside the engine's scheme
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

    // A link's path with its percent escapes decoded ("+" stays a plus sign).
    static QString decodedPath(const QString &text);

private:
    static Decision bookLink(const QString &urlText, const QString &rest, const QString &strPath,
                             const QString &strOrgPath);
    static Decision touch(const QString &rest);
};
