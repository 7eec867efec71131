/*
 * Checks that DeepCopy::deepCopy returns containers equal to their source and out of reach of
 * later edits to it, for nested variant maps and lists and for JSON objects, bare or held in a
 * variant.
 */
#include "DeepCopy.h"

#include <gtest/gtest.h>

namespace {

TEST(DeepCopy, NestedContainersAreNotChangedThroughTheOriginal)
{
    QVariantMap original{{QStringLiteral("list"), QVariantList{1, 2}},
                         {QStringLiteral("inner"), QVariantMap{{QStringLiteral("name"), QStringLiteral("a")}}},
                         {QStringLiteral("count"), 3}};
    const QVariantMap copy = DeepCopy::deepCopy(original);
    EXPECT_EQ(copy, original);

    // value() hands out a copy, so the longer list has to be inserted back before the original
    // really changes. The original then holds {1, 2, 3} while the copy must still hold {1, 2}.
    QVariantList list = original.value(QStringLiteral("list")).toList();
    list.append(3);
    original.insert(QStringLiteral("list"), list);
    original[QStringLiteral("inner")] = QVariantMap{{QStringLiteral("name"), QStringLiteral("b")}};
    EXPECT_EQ(copy.value(QStringLiteral("list")).toList(), (QVariantList{1, 2}));
    EXPECT_EQ(copy.value(QStringLiteral("inner")).toMap().value(QStringLiteral("name")), QStringLiteral("a"));
}

TEST(DeepCopy, JsonRepliesAreCopiedToAnyDepth)
{
    const QJsonObject reply{{QStringLiteral("result"), 1},
                            {QStringLiteral("items"), QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("x")}}}}};
    const QJsonObject copy = DeepCopy::deepCopy(reply);
    EXPECT_EQ(copy, reply);
    // A JSON object beside a plain text checks a mixed list.
    const QVariantList wrapped = DeepCopy::deepCopy(QVariantList{QVariant(reply), QStringLiteral("t")});
    EXPECT_EQ(wrapped.at(0).toJsonObject(), reply);
    EXPECT_EQ(wrapped.at(1), QVariant(QStringLiteral("t")));
}

} // namespace
