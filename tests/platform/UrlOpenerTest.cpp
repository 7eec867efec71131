/*
 * Checks which addresses the opener passes on and in what form. A recording opener is installed
 * with setShared, so an accepted address ends up in its opened list instead of in a browser or
 * mail program. The tests cover the general rule for web and mail addresses, the narrower one of
 * openSecure, and the trimming of mail addresses to known fields. The recorder is a local object,
 * and setShared(nullptr) takes it out before it is destroyed.
 */
#include "UrlOpener.h"

#include <gtest/gtest.h>

namespace {

TEST(UrlOpener, OpensOnlyWebAndMailAddresses)
{
    const std::pair<const char *, bool> cases[] = {
        {"http://example.com", true},
        {"https://store.example.com/book?id=1", true},
        {"HTTPS://EXAMPLE.COM/", true},
        {"mailto:help@example.com", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.com/file", false},
        {"data:text/html,hello", false},
        {"smb://server/share", false},
        {"/usr/bin/xterm", false},
        {"http://", false},
        {"mailto:", false},
        {"", false},
    };
    RecordingUrlOpener recorder;
    UrlOpener::setShared(&recorder);
    QList<QUrl> expected;
    for (const auto &[text, allowed] : cases) {
        const QUrl url(QString::fromUtf8(text));
        // isAllowed and open have to give the same answer, so a caller may ask first.
        EXPECT_EQ(UrlOpener::isAllowed(url), allowed) << text;
        EXPECT_EQ(UrlOpener::open(url), allowed) << text;
        if (allowed)
            expected << url;
    }
    UrlOpener::setShared(nullptr);
    // Comparing the whole list also shows that no refused address reached the recorder and that
    // the order was kept.
    EXPECT_EQ(recorder.opened, expected);
}

TEST(UrlOpener, SecureOpeningTakesOnlyHttps)
{
    // Plain http and mailto addresses are refused here although open() takes them.
    const std::pair<const char *, bool> cases[] = {
        {"https://update.example.com/app.tar.gz", true},
        {"HTTPS://EXAMPLE.COM/", true},
        {"http://update.example.com/app.tar.gz", false},
        {"mailto:help@example.com", false},
        {"file:///etc/passwd", false},
        {"https://", false},
        {"", false},
    };
    RecordingUrlOpener recorder;
    UrlOpener::setShared(&recorder);
    QList<QUrl> expected;
    for (const auto &[text, opens] : cases) {
        const QUrl url(QString::fromUtf8(text));
        EXPECT_EQ(UrlOpener::openSecure(url), opens) << text;
        if (opens)
            expected << url;
    }
    UrlOpener::setShared(nullptr);
    EXPECT_EQ(recorder.opened, expected);
}

TEST(UrlOpener, MailAddressesKeepOnlyTheirHeaderFields)
{
    // Fields such as subject, body, cc, bcc and to stay, and others are dropped while the address
    // still opens. Names match in any case and keep their spelling. The escaped %26 in a body has
    // to stay escaped, or the text after it would become a field of its own. Web addresses keep
    // their query untouched.
    const std::pair<const char *, const char *> cases[] = {
        {"mailto:help@example.com?subject=Hi%20there&body=a%26b", "mailto:help@example.com?subject=Hi%20there&body=a%26b"},
        {"mailto:help@example.com?attach=/home/reader/.ssh/id_rsa", "mailto:help@example.com"},
        {"mailto:help@example.com?Subject=x&ATTACHMENT=file:///etc/passwd&cc=c@example.com",
         "mailto:help@example.com?Subject=x&cc=c@example.com"},
        {"mailto:help@example.com?bcc=b@example.com&to=t@example.com&x-header=1",
         "mailto:help@example.com?bcc=b@example.com&to=t@example.com"},
        {"mailto:help@example.com#fragment", "mailto:help@example.com"},
        {"https://example.com/?attach=1", "https://example.com/?attach=1"},
    };
    RecordingUrlOpener recorder;
    UrlOpener::setShared(&recorder);
    for (const auto &[given, opened] : cases) {
        // Emptied for each case, so that the size check below counts this address alone.
        recorder.opened.clear();
        ASSERT_TRUE(UrlOpener::open(QUrl(QString::fromUtf8(given)))) << given;
        ASSERT_EQ(recorder.opened.size(), 1);
        // The default form of toString would decode %20 to a space and hide a change in the
        // escapes.
        EXPECT_EQ(recorder.opened.first().toString(QUrl::FullyEncoded).toStdString(), opened) << given;
    }
    UrlOpener::setShared(nullptr);
}

} // namespace
