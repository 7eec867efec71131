/*
 * Checks what becomes of each address a book page asks for. JOVNavigationPolicy sorts an address
 * into an action and a payload; JOVNavigationDecider answers script reports, engine navigations
 * and fragment jumps, taking into account how the request came about; JOVRequestInterceptor judges
 * by scheme what may be loaded. The same address can therefore end differently: a kavoscheme
 * address is an annotation for the policy but is refused as a navigation.
 */
#include "JOVNavigationDecider.h"
#include "JOVNavigationPolicy.h"
#include "JOVRequestInterceptor.h"

#include <QUrl>

#include <cctype>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

namespace {

using Action = JOVNavigationPolicy::Action;

// The page shown is built from /b/Text/ch 1.xhtml.
const QString PagePath = QStringLiteral("/b/Text/ch%201.xhtml.html");
// Both paths are percent-encoded, as in a URL: the one above is the built page, this one its
// source file without the added .html. Payloads that name book files come back decoded, with a
// space for %20.
const QString OrgPath = QStringLiteral("/b/Text/ch%201.xhtml");

struct PolicyCase {
    const char *url;
    Action action;
    const char *payload;
};

// GoogleTest finds this by argument-dependent lookup and prints the address in failure messages;
// without it the struct would appear as raw bytes.
void PrintTo(const PolicyCase &c, std::ostream *os)
{
    *os << c.url;
}

// The address with every character that cannot stand in a test name as "_".
std::string caseName(const ::testing::TestParamInfo<PolicyCase> &info)
{
    std::string name;
    // The cast is needed because isalnum is undefined for a negative char, which a non-ASCII byte
    // can be.
    for (const char c : std::string(info.param.url))
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    // Addresses that differ only in punctuation map to the same text, as a:b and a/b both give
    // a_b; the index keeps the names unique, which GoogleTest demands.
    return name + "_" + std::to_string(info.index);
}

class NavigationPolicyTest : public ::testing::TestWithParam<PolicyCase> {};

TEST_P(NavigationPolicyTest, Decides)
{
    const PolicyCase &c = GetParam();
    const auto decision = JOVNavigationPolicy::decide(QString::fromUtf8(c.url), PagePath, OrgPath);
    EXPECT_EQ(int(decision.action), int(c.action)) << c.url;
    EXPECT_EQ(decision.payload.toStdString(), std::string(c.payload)) << c.url;
    EXPECT_EQ(decision.proceed(), c.action == Action::Proceed);
}

INSTANTIATE_TEST_SUITE_P(
    Table, NavigationPolicyTest,
    ::testing::Values(
        PolicyCase{"touchstart:10,20", Action::Touch, ""},
        PolicyCase{"TouchEnd:3,4", Action::Touch, ""},
        PolicyCase{"touchend:3", Action::TouchIgnored, ""},
        PolicyCase{"touchstart:1,2,3", Action::TouchIgnored, ""},
        PolicyCase{"kavoscheme:Note-AB12", Action::SelectedAnnotation, "Note-AB12"},
        PolicyCase{"KAVOSCHEME:Note-AB12", Action::SelectedAnnotation, "Note-AB12"},
        PolicyCase{"KavoImgScheme:kavofile://book/b/Images/p.png", Action::SelectedImage, "kavofile://book/b/Images/p.png"},
        // Outside addresses go on exactly as written.
        PolicyCase{"http://example.com/a%20b", Action::UrlClicked, "http://example.com/a%20b"},
        PolicyCase{"https://example.com/a%2Fb?q=%23x#%3F", Action::UrlClicked, "https://example.com/a%2Fb?q=%23x#%3F"},
        PolicyCase{"HTTPS://example.com/", Action::UrlClicked, "HTTPS://example.com/"},
        PolicyCase{"MailTo:reader@example.com", Action::UrlClicked, "MailTo:reader@example.com"},
        PolicyCase{"ios-log:hello%20there", Action::Log, "ios-log:hello there"},
        PolicyCase{"IOS-LOG:x", Action::Log, "IOS-LOG:x"},
        // The page itself; the book host in any case.
        PolicyCase{"kavofile://book/b/Text/ch%201.xhtml.html", Action::Proceed, ""},
        PolicyCase{"KAVOFILE://BOOK/b/Text/ch%201.xhtml.html", Action::Proceed, ""},
        // A fragment of the page's own file names the spine file.
        PolicyCase{"kavofile://book/b/Text/ch%201.xhtml.html#note-1", Action::CheckMoveToAnchor, "/b/Text/ch 1.xhtml#note-1"},
        PolicyCase{"kavofile://book/b/Text/ch%201.xhtml#note-1", Action::CheckMoveToAnchor, "/b/Text/ch 1.xhtml#note-1"},
        PolicyCase{"kavofile://book/b/Text/ch2.xhtml#sec%202", Action::CheckMoveToAnchor, "/b/Text/ch2.xhtml#sec 2"},
        PolicyCase{"kavofile://book/b/Text/ch+2.XHTML", Action::MoveToAnchor, "/b/Text/ch+2.XHTML"},
        PolicyCase{"kavofile://book/b/Text/ch%2B2.htm", Action::MoveToAnchor, "/b/Text/ch+2.htm"},
        PolicyCase{"kavofile://book/b/Text/notes.html", Action::MoveToAnchor, "/b/Text/notes.html"},
        // Book files lie at the book host only: an address without it, at
        // another host or with a user or port names nothing.
        PolicyCase{"kavofile:/b/Text/ch2.xhtml", Action::Refused, ""},
        PolicyCase{"kavofile:///b/Text/ch2.xhtml", Action::Refused, ""},
        PolicyCase{"kavofile://b/Text/ch2.xhtml", Action::Refused, ""},
        PolicyCase{"kavofile://bookshelf/b/Text/ch2.xhtml", Action::Refused, ""},
        PolicyCase{"kavofile://book@other/b/Text/ch2.xhtml", Action::Refused, ""},
        PolicyCase{"kavofile://book:80/b/Text/ch2.xhtml", Action::Refused, ""},
        // Pictures, sheets and fonts load.
        PolicyCase{"kavofile://book/b/Images/p.png", Action::Proceed, ""},
        PolicyCase{"kavofile://book/b/Styles/a.css", Action::Proceed, ""},
        // Local files are never reached; anything else goes on.
        PolicyCase{"file:///etc/passwd", Action::Refused, ""},
        PolicyCase{"FILE:///b/Text/ch2.xhtml", Action::Refused, ""},
        PolicyCase{"about:blank", Action::Proceed, ""},
        PolicyCase{"data:text/plain,x", Action::Proceed, ""}),
    caseName);

TEST(NavigationPolicyPointTest, TouchKeepsThePoint)
{
    // PolicyCase has no field for the point, so it is checked apart from the table, with a
    // fraction to show that coordinates are not cut to integers.
    const auto decision = JOVNavigationPolicy::decide(QStringLiteral("touchend:12.5,40"), PagePath, OrgPath);
    EXPECT_EQ(decision.point, QPointF(12.5, 40));
}

TEST(NavigationPolicyPointTest, WithoutAPageNoLinkIsThePageItself)
{
    // Null paths stand for no page shown. The link must still count as another file and not as the
    // missing page; without a fragment that gives MoveToAnchor.
    const auto decision = JOVNavigationPolicy::decide(QStringLiteral("kavofile://book/b/Text/ch2.xhtml"), QString(), QString());
    EXPECT_EQ(int(decision.action), int(Action::MoveToAnchor));
}

// Reports of the page script, as they arrive over the report channel. The
// book shown lies in /b.
struct ReportCase {
    const char *name;
    const char *report;
    const char *payload;
    Action action;
    // What the decision passes on. For book pictures this is not the reported payload: the address
    // is turned into a plain, decoded path.
    const char *handedOn;
};

class ReportPolicyTest : public ::testing::TestWithParam<ReportCase> {};

TEST_P(ReportPolicyTest, Decides)
{
    const ReportCase &c = GetParam();
    const auto decision = JOVNavigationDecider::report(QString::fromUtf8(c.report), QString::fromUtf8(c.payload),
                                                       QStringLiteral("/b"));
    EXPECT_EQ(int(decision.action), int(c.action));
    EXPECT_EQ(decision.payload.toStdString(), std::string(c.handedOn));
}

// Pictures are judged after decoding: /b/%2e%2e/etc/passwd is /b/../etc/passwd, which leaves /b.
// The sibling /b2 shares the text /b but lies outside the folder. Inline data is handed on
// unchanged, while remote and local file addresses are refused. The last two rows hold names that
// are not reports; joined with its payload, https: would read as an ordinary outside address, so
// the name has to be checked on its own.
INSTANTIATE_TEST_SUITE_P(
    Table, ReportPolicyTest,
    ::testing::Values(
        ReportCase{"Touch", "touchend:", "3,4", Action::Touch, ""},
        ReportCase{"Annotation", "kavoscheme:", "Note-AB12", Action::SelectedAnnotation, "Note-AB12"},
        ReportCase{"BookPicture", "kavoimgscheme:", "kavofile://book/b/Images/p.png", Action::SelectedImage,
                   "/b/Images/p.png"},
        ReportCase{"EncodedBookPicture", "kavoimgscheme:", "KAVOFILE://BOOK/b/Images/a%20b+c.png", Action::SelectedImage,
                   "/b/Images/a b+c.png"},
        ReportCase{"InlinePicture", "kavoimgscheme:", "data:image/png;base64,AAAA", Action::SelectedImage,
                   "data:image/png;base64,AAAA"},
        ReportCase{"PictureOutsideTheBook", "kavoimgscheme:", "kavofile://book//book/etc/passwd", Action::Refused, ""},
        ReportCase{"PictureUpAndOut", "kavoimgscheme:", "kavofile://book/b/%2e%2e/etc/passwd", Action::Refused, ""},
        ReportCase{"PictureInASiblingFolder", "kavoimgscheme:", "kavofile://book/b2/p.png", Action::Refused, ""},
        ReportCase{"PictureAtAnotherHost", "kavoimgscheme:", "kavofile://b/Images/p.png", Action::Refused, ""},
        ReportCase{"PictureWithoutTheHost", "kavoimgscheme:", "kavofile:/b/Images/p.png", Action::Refused, ""},
        ReportCase{"RemotePicture", "kavoimgscheme:", "https://tracker.example/p.png", Action::Refused, ""},
        ReportCase{"LocalFilePicture", "kavoimgscheme:", "file:///b/p.png", Action::Refused, ""},
        ReportCase{"Log", "ios-log:", "hello%20there", Action::Log, "ios-log:hello there"},
        ReportCase{"UnknownName", "kavofile:", "/b/Text/ch2.xhtml", Action::Refused, ""},
        ReportCase{"OutsideAddressAsName", "https:", "//example.com/", Action::Refused, ""}),
    [](const ::testing::TestParamInfo<ReportCase> &info) { return std::string(info.param.name); });

// Navigations the web engine asks about: only the reader's click on a link
// of the top document reaches the delegate; report addresses never do.
struct NavigationCase {
    const char *name;
    const char *url;
    QWebEnginePage::NavigationType type;
    bool mainFrame;
    Action action;
};

class NavigationDeciderTest : public ::testing::TestWithParam<NavigationCase> {};

TEST_P(NavigationDeciderTest, Decides)
{
    const NavigationCase &c = GetParam();
    const auto decision =
        JOVNavigationDecider::navigation(QUrl(QString::fromUtf8(c.url)), c.type, c.mainFrame, {PagePath, OrgPath});
    EXPECT_EQ(int(decision.action), int(c.action)) << c.url;
}

constexpr auto Click = QWebEnginePage::NavigationTypeLinkClicked;
constexpr auto Redirect = QWebEnginePage::NavigationTypeRedirect;
constexpr auto Other = QWebEnginePage::NavigationTypeOther;
constexpr auto Typed = QWebEnginePage::NavigationTypeTyped;

// Groups of rows vary how one address is reached. The link to ch2.xhtml moves to the anchor when
// clicked in the top document, but is refused by refresh or inside a frame. Report addresses are
// refused even when clicked at the top, since they count only over the report channel; otherwise a
// link in a book could pass for a report. The shown page and a book picture proceed, and a local
// file is refused even on a click.
INSTANTIATE_TEST_SUITE_P(
    Table, NavigationDeciderTest,
    ::testing::Values(
        NavigationCase{"AnnotationReportFrame", "kavoscheme:ANY-ID", Other, false, Action::Refused},
        NavigationCase{"AnnotationReportClicked", "kavoscheme:ANY-ID", Click, true, Action::Refused},
        NavigationCase{"PictureReportFrame", "kavoimgscheme:kavofile://book/etc/passwd", Other, false, Action::Refused},
        NavigationCase{"TouchReportFrame", "touchend:1,2", Other, false, Action::Refused},
        NavigationCase{"RefreshToAReport", "kavoscheme:X", Redirect, true, Action::Refused},
        NavigationCase{"LogReport", "ios-log:x", Other, true, Action::Refused},
        NavigationCase{"BookLinkClicked", "kavofile://book/b/Text/ch2.xhtml", Click, true, Action::MoveToAnchor},
        NavigationCase{"BookLinkWithFragmentClicked", "kavofile://book/b/Text/ch2.xhtml#s", Click, true,
                       Action::CheckMoveToAnchor},
        NavigationCase{"BookLinkByRefresh", "kavofile://book/b/Text/ch2.xhtml", Redirect, true, Action::Refused},
        NavigationCase{"BookLinkInAFrame", "kavofile://book/b/Text/ch2.xhtml", Click, false, Action::Refused},
        NavigationCase{"OutsideLinkClicked", "https://example.com/", Click, true, Action::UrlClicked},
        NavigationCase{"OutsideAddressByRefresh", "https://example.com/", Redirect, true, Action::Refused},
        NavigationCase{"OutsideAddressOtherwise", "mailto:reader@example.com", Other, true, Action::Refused},
        NavigationCase{"ThePageItself", "kavofile://book/b/Text/ch%201.xhtml.html", Typed, true, Action::Proceed},
        NavigationCase{"APictureOfTheBook", "kavofile://book/b/Images/p.png", Click, true, Action::Proceed},
        NavigationCase{"LocalFile", "file:///etc/passwd", Click, true, Action::Refused}),
    [](const ::testing::TestParamInfo<NavigationCase> &info) { return std::string(info.param.name); });

TEST(NavigationDeciderFragmentTest, OnlyRightAfterTheReadersInput)
{
    // Decoded, with a real space, unlike the encoded PagePath in paths; both name the same page.
    const QString page = QStringLiteral("/b/Text/ch 1.xhtml.html");
    const QUrl url(QStringLiteral("kavofile://book/b/Text/ch%201.xhtml.html#note-1"));
    const JOVNavigationDecider::Paths paths{PagePath, OrgPath};
    // The last argument is the time since the reader's last input. At 20 the jump counts as the
    // reader's own, so it is answered like a clicked link and names the source file.
    const auto clicked = JOVNavigationDecider::fragment(url, page, paths, 20);
    EXPECT_EQ(int(clicked.action), int(Action::CheckMoveToAnchor));
    EXPECT_EQ(clicked.payload, QStringLiteral("/b/Text/ch 1.xhtml#note-1"));
    EXPECT_EQ(int(JOVNavigationDecider::fragment(url, page, paths, -1).action), int(Action::Refused))
        << "without any input, e.g. a refresh to a fragment";
    // Input did happen, but too long ago to have caused the jump. These values leave the exact
    // limit open between 20 and 60000.
    EXPECT_EQ(int(JOVNavigationDecider::fragment(url, page, paths, 60000).action), int(Action::Refused));
    // Another page's address is none of its business.
    EXPECT_TRUE(JOVNavigationDecider::fragment(QUrl(QStringLiteral("kavofile://book/b/x.html#a")), page, paths, 20).proceed());
}

TEST(RequestInterceptorTest, OnlyTheEnginesOwnSchemes)
{
    EXPECT_TRUE(JOVRequestInterceptor::isAllowed(QUrl(QStringLiteral("kavofile://book/b/a.css"))));
    EXPECT_TRUE(JOVRequestInterceptor::isAllowed(QUrl(QStringLiteral("kavoengine:/KavoEngine.min.js"))));
    EXPECT_TRUE(JOVRequestInterceptor::isAllowed(QUrl(QStringLiteral("data:image/png;base64,AAAA"))));
    // A remote picture is refused here although a click on an https link is passed on as
    // UrlClicked: following a link is the reader's choice, while a page loads its pictures
    // unasked.
    EXPECT_FALSE(JOVRequestInterceptor::isAllowed(QUrl(QStringLiteral("https://example.com/track.png"))));
    EXPECT_FALSE(JOVRequestInterceptor::isAllowed(QUrl(QStringLiteral("file:///etc/passwd"))));
    EXPECT_FALSE(JOVRequestInterceptor::isAllowed(QUrl(QStringLiteral("ftp://example.com/x"))));
}

} // namespace
