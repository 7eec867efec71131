/*
 * Checks that JOVCallback::send hands an operation to a host only when the host lists it, and that
 * the operations have distinct trace names. PartialHost lists two operations and its overrides
 * append a text to calls, so the test compares both the results of send and the order of what
 * arrived. The name checks need no host.
 */
#include "JOVCallback.h"
#include "JOVePubMacViewDelegate.h"

#include <QByteArray>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

using Operation = JOVePubMacViewDelegate::Operation;

// A host that takes only page changes and the ready report.
class PartialHost : public JOVePubMacViewDelegate {
public:
    Operations implementedOperations() const override
    {
        return operations({Operation::OnPageChanged, Operation::OnReadyContent});
    }
    void OnPageChanged(int page, int total) override { calls << QStringLiteral("page %1/%2").arg(page).arg(total); }
    void OnReadyContent(bool success, const QString &message) override
    {
        // The flag is formatted as a number, so a failed report reads "ready 0" followed by the
        // message.
        calls << QStringLiteral("ready %1 %2").arg(success).arg(message);
    }
    // Overridden but not listed: the engine must not call it.
    void OnPrepareContent() override { calls << QStringLiteral("prepare"); }

    QStringList calls;
};

} // namespace

TEST(CallbackTest, AHostReceivesExactlyTheOperationsItImplements)
{
    PartialHost host;
    EXPECT_TRUE(JOVCallback::send(&host, Operation::OnPageChanged, [](auto &h) { h.OnPageChanged(3, 10); }));
    EXPECT_FALSE(JOVCallback::send(&host, Operation::OnPrepareContent, [](auto &h) { h.OnPrepareContent(); }));
    EXPECT_FALSE(JOVCallback::send(&host, Operation::OnPageCalEnd, [](auto &h) { h.OnPageCalEnd(1, 10); }));
    EXPECT_TRUE(JOVCallback::send(&host, Operation::OnReadyContent,
                                  [](auto &h) { h.OnReadyContent(false, QStringLiteral("OpfParser 실패")); }));
    EXPECT_EQ(host.calls, (QStringList{QStringLiteral("page 3/10"), QStringLiteral("ready 0 OpfParser 실패")}));

    // A null host yields false; the lambda takes a reference and must not run without an object.
    EXPECT_FALSE(JOVCallback::send(nullptr, Operation::OnPageChanged, [](auto &h) { h.OnPageChanged(1, 1); }));
}

TEST(CallbackTest, EveryOperationIsTracedUnderItsOwnName)
{
    EXPECT_STREQ(JOVePubMacViewDelegate::operationName(Operation::OnPrepareContent), "OnPrepareContent");
    EXPECT_STREQ(JOVePubMacViewDelegate::operationName(Operation::OnPageCalEnd), "OnPageCalEnd");
    EXPECT_STREQ(JOVePubMacViewDelegate::operationName(Operation::OnSelectionNothing), "OnSelectionNothing");
    QStringList names;
    // The cast relies on the enumerators running from 0 to OperationCount - 1 without gaps.
    for (int i = 0; i < JOVePubMacViewDelegate::OperationCount; ++i) {
        const char *name = JOVePubMacViewDelegate::operationName(Operation(i));
        ASSERT_NE(name, nullptr) << i;
        EXPECT_FALSE(QByteArray(name).isEmpty()) << i;
        names << QString::fromLatin1(name);
    }
    // Two operations sharing a name would shrink the list, so an unchanged size proves the names
    // distinct.
    names.removeDuplicates();
    EXPECT_EQ(names.size(), JOVePubMacViewDelegate::OperationCount);
}
