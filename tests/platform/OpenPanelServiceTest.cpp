#include "OpenPanelService.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTest>
#include <QStyleOptionViewItem>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {

// Qt's file chooser as the program opens it shows each file's date, size
// and kind whole, not cut in the middle by a column narrower than the text.
TEST(OpenPanelService, TheFileChoosersDatesSizesAndKindsShowWhole)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile book(folder.filePath(QStringLiteral("book.epub")));
    ASSERT_TRUE(book.open(QIODevice::WriteOnly));
    // Large enough for a size with a unit and decimals ("157.05 KiB").
    book.write(QByteArray(160817, 'x'));
    book.close();

    OpenPanelRequest request;
    request.directory = folder.path();
    request.canChooseFiles = true;
    request.allowedFileTypes = {QStringLiteral("epub")};
    OpenPanelService::setShared(nullptr);  // the real chooser
    // The second time, the chooser brings back the columns of the first.
    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE(opening);
        OpenPanelService::shared().beginSheet(request, nullptr, [](const QStringList &) {});
        QFileDialog *chooser = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<QFileDialog *>(w); d && d->isVisible())
                chooser = d;
        ASSERT_NE(chooser, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(chooser));
        auto *details = chooser->findChild<QTreeView *>(QStringLiteral("treeView"));
        ASSERT_NE(details, nullptr);
        QString date;
        EXPECT_TRUE(QTest::qWaitFor([&] {
            const QModelIndex root = details->rootIndex();
            if (details->model()->rowCount(root) == 0)
                return false;
            date = details->model()->index(0, 3, root).data().toString();
            return !date.isEmpty();
        }, 5000));
        EXPECT_GE(details->header()->sectionSize(3), details->fontMetrics().horizontalAdvance(date) + 8)
            << date.toStdString();
        // so are its size and its kind: their columns are as wide as the
        // list's own measure of the cell
        for (int column : {1, 2}) {
            const QModelIndex cell = details->model()->index(0, column, details->rootIndex());
            EXPECT_FALSE(cell.data().toString().isEmpty());
            QStyleOptionViewItem option;
            option.initFrom(details);
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return details->header()->sectionSize(column) >= details->itemDelegate()->sizeHint(option, cell).width(); },
                2000))
                << "column " << column << ": " << cell.data().toString().toStdString() << " in "
                << details->header()->sectionSize(column);
        }
        // and the column lies inside the list, not past its right edge
        EXPECT_LE(details->header()->sectionViewportPosition(3) + details->header()->sectionSize(3),
                  details->viewport()->width());
        chooser->reject();
        QTest::qWait(50);
    }
}

} // namespace
