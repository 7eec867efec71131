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
const QString OrgPath = QStringLiteral("/b/Text/ch%201.xhtml");

struct PolicyCase {
    const char *url;
    Action action;
    const char *payload;
};

void PrintTo(const PolicyCase &c, std::ostream *os)
{
    *os << c.url;
}

// The address with every character that cannot stand in a test name as "_".
std::string caseName(const ::testing::TestParamInfo<PolicyCase> &info)
{
    std::string name;
    for (const char c : std::string(info.param.url))
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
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
        // A picture of the book goes to the host as the file it can open.
        PolicyCase{"KavoImgScheme:kavofile:/b/Images/p.png", Action::SelectedImage, "/b/Images/p.png"},
        PolicyCase{"kavoimgscheme:KAVOFILE:///b/Images/a%20b+c.png", Action::SelectedImage, "/b/Images/a b+c.png"},
        PolicyCase{"kavoimgscheme:data:image/png;base64,AAAA", Action::SelectedImage, "data:image/png;base64,AAAA"},
        PolicyCase{"http://example.com/a%20b", Action::UrlClicked, "http://example.com/a b"},
        PolicyCase{"HTTPS://example.com/", Action::UrlClicked, "HTTPS://example.com/"},
        PolicyCase{"MailTo:reader@example.com", Action::UrlClicked, "MailTo:reader@example.com"},
        PolicyCase{"ios-log:hello%20there", Action::Log, "ios-log:hello there"},
        PolicyCase{"IOS-LOG:x", Action::Log, "IOS-LOG:x"},
        // The page itself, with or without the empty authority.
        PolicyCase{"kavofile:/b/Text/ch%201.xhtml.html", Action::Proceed, ""},
        PolicyCase{"KAVOFILE:///b/Text/ch%201.xhtml.html", Action::Proceed, ""},
        // A fragment of the page's own file names the spine file.
        PolicyCase{"kavofile:/b/Text/ch%201.xhtml.html#note-1", Action::CheckMoveToAnchor, "/b/Text/ch 1.xhtml#note-1"},
        PolicyCase{"kavofile:/b/Text/ch%201.xhtml#note-1", Action::CheckMoveToAnchor, "/b/Text/ch 1.xhtml#note-1"},
        PolicyCase{"kavofile:/b/Text/ch2.xhtml#sec%202", Action::CheckMoveToAnchor, "/b/Text/ch2.xhtml#sec 2"},
        PolicyCase{"kavofile:/b/Text/ch+2.XHTML", Action::MoveToAnchor, "/b/Text/ch 2.XHTML"},
        PolicyCase{"kavofile:/b/Text/ch%2B2.htm", Action::MoveToAnchor, "/b/Text/ch+2.htm"},
        PolicyCase{"kavofile:/b/Text/notes.html", Action::MoveToAnchor, "/b/Text/notes.html"},
        // Pictures, sheets and fonts load.
        PolicyCase{"kavofile:/b/Images/p.png", Action::Proceed, ""},
        PolicyCase{"kavofile:/b/Styles/a.css", Action::Proceed, ""},
        // Local files are never reached; anything else goes on.
        PolicyCase{"file:///etc/passwd", Action::Refused, ""},
        PolicyCase{"FILE:///b/Text/ch2.xhtml", Action::Refused, ""},
        PolicyCase{"about:blank", Action::Proceed, ""},
        PolicyCase{"data:text/plain,x", Action::Proceed, ""}),
    caseName);

TEST(NavigationPolicyPointTest, TouchKeepsThePoint)
{
    const auto decision = JOVNavigationPolicy::decide(QStringLiteral("touchend:12.5,40"), PagePath, OrgPath);
    EXPECT_EQ(decision.point, QPointF(12.5, 40));
}

TEST(NavigationPolicyPointTest, WithoutAPageNoLinkIsThePageItself)
{
    const auto decision = JOVNavigationPolicy::decide(QStringLiteral("kavofile:/b/Text/ch2.xhtml"), QString(), QString());
    EXPECT_EQ(int(decision.action), int(Action::MoveToAnchor));
}

TEST(RequestInterceptorTest, OnlyTheEnginesOwnSchemes)
{
    EXPECT_TRUE(JOVRequestInterceptor::isAllowed(QUrl(QStringLiteral("kavofile:/b/a.css"))));
    EXPECT_TRUE(JOVRequestInterceptor::isAllowed(QUrl(QStringLiteral("kavoengine:/KavoEngine.min.js"))));
    EXPECT_TRUE(JOVRequestInterceptor::isAllowed(QUrl(QStringLiteral("data:image/png;base64,AAAA"))));
    EXPECT_FALSE(JOVRequestInterceptor::isAllowed(QUrl(QStringLiteral("https://example.com/track.png"))));
    EXPECT_FALSE(JOVRequestInterceptor::isAllowed(QUrl(QStringLiteral("file:///etc/passwd"))));
    EXPECT_FALSE(JOVRequestInterceptor::isAllowed(QUrl(QStringLiteral("ftp://example.com/x"))));
}

} // namespace
