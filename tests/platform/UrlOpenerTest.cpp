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
        EXPECT_EQ(UrlOpener::isAllowed(url), allowed) << text;
        EXPECT_EQ(UrlOpener::open(url), allowed) << text;
        if (allowed)
            expected << url;
    }
    UrlOpener::setShared(nullptr);
    EXPECT_EQ(recorder.opened, expected);
}

} // namespace
