/*
 * Puts a pool of row widgets on a real table view, with rows of 80 in a table 400 high, and checks
 * that cells exist for the rows in view and are reused as the table scrolls or its model resets.
 * The pool asks LabelSource for a row's cell; the source first asks the pool for a used one and
 * makes a label when it gets none. After a change the tests run the event loop before they read
 * the pool.
 */
#include "OrvelCollectionViewModel.h"
#include "RowWidgetPool.h"
#include "RowWidgetPoolDataSource.h"
#include "TarnoTableRowView.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTableView>

#include <gtest/gtest.h>

namespace {

// Cells are labels holding their row number; counts how many were made.
class LabelSource : public RowWidgetPoolDataSource {
public:
    int made = 0;
    int recycled = 0;

    QWidget *rowWidgetPoolViewForRow(RowWidgetPool *pool, int row) override
    {
        auto *label = qobject_cast<QLabel *>(pool->makeViewWithIdentifier(QStringLiteral("cell")));
        if (!label) {
            label = new QLabel;
            label->setObjectName(QStringLiteral("cell"));
            ++made;
        }
        // Set for reused labels too, which still carry the number of an earlier row.
        label->setText(QString::number(row));
        return label;
    }
    void rowWidgetPoolWillRecycleView(RowWidgetPool *, QWidget *, int) override { ++recycled; }
};

struct PoolFixture {
    QTableView table;
    OrvelCollectionViewModel model;
    LabelSource source;
    // Members are destroyed in reverse order, so the pool goes before the source and the table it
    // was given.
    std::unique_ptr<RowWidgetPool> pool;

    explicit PoolFixture(int rows)
    {
        table.setModel(&model);
        table.setShowGrid(false);
        table.horizontalHeader()->hide();
        table.verticalHeader()->hide();
        table.horizontalHeader()->setStretchLastSection(true);
        table.verticalHeader()->setDefaultSectionSize(80);
        // Scroll values count pixels in this mode, so a step of 400 is five rows.
        table.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        table.resize(600, 400);
        table.show();
        // The pool exists before the rows do, so it is in place for the reset that brings them in.
        pool = std::make_unique<RowWidgetPool>(&table, &source);
        model.resetCount(rows);
        QCoreApplication::processEvents();
    }
    QString textAt(int row) const
    {
        auto *label = qobject_cast<QLabel *>(pool->viewAtRow(row));
        return label ? label->text() : QString();
    }
};

} // namespace

TEST(RowWidgetPoolTest, OnlyTheRowsInViewHaveWidgets)
{
    PoolFixture f(10000);
    const QList<int> rows = f.pool->rowsWithWidgets();
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(rows.first(), 0);
    // Five full rows fit; two more allow for rows partly in view.
    EXPECT_LE(rows.size(), 400 / 80 + 2);
    EXPECT_EQ(f.source.made, rows.size());
    EXPECT_EQ(f.textAt(3), "3");
    EXPECT_NE(f.pool->rowViewAtRow(0), nullptr);
    EXPECT_EQ(f.table.indexWidget(f.model.index(0, 0)), f.pool->rowViewAtRow(0));
    // A row out of view has no widget: no row view is made for it here.
    EXPECT_EQ(f.pool->rowViewAtRow(5000), nullptr);
}

TEST(RowWidgetPoolTest, ScrollingRecyclesCellsInsteadOfMakingNewOnes)
{
    PoolFixture f(10000);
    const int madeAtStart = f.source.made;
    for (int step = 0; step < 50; ++step)
        f.table.verticalScrollBar()->setValue(f.table.verticalScrollBar()->value() + 400);
    QCoreApplication::processEvents();
    const QList<int> rows = f.pool->rowsWithWidgets();
    ASSERT_FALSE(rows.isEmpty());
    // 50 steps of 400 make 20000 pixels, which puts row 250 at the top.
    EXPECT_EQ(rows.first(), 20000 / 80);
    EXPECT_EQ(f.textAt(rows.first()), QString::number(rows.first()));
    EXPECT_GT(f.source.recycled, 0);
    EXPECT_LE(f.source.made, madeAtStart + 2);
}

TEST(RowWidgetPoolTest, ResetAndRowHeightKeepCellsAlive)
{
    PoolFixture f(50);
    // QPointer turns null when its widget is deleted, which is how the checks below see that the
    // cell survived.
    QPointer<QWidget> cell = f.pool->viewAtRow(0);
    ASSERT_TRUE(cell);
    // A reset would delete the row views; the cells come back to the queue first.
    f.model.resetCount(3);
    QCoreApplication::processEvents();
    EXPECT_TRUE(cell);
    EXPECT_EQ(f.pool->rowsWithWidgets(), QList<int>({0, 1, 2}));
    EXPECT_EQ(f.textAt(2), "2");

    f.pool->setRowHeight(0, 335);
    QCoreApplication::processEvents();
    EXPECT_EQ(f.table.rowHeight(0), 335);
    EXPECT_EQ(f.pool->rowViewAtRow(0)->height(), 335);
    f.model.resetCount(0);
    QCoreApplication::processEvents();
    EXPECT_TRUE(f.pool->rowsWithWidgets().isEmpty());
    EXPECT_TRUE(cell);
    // The three cells shown before the table was emptied are waiting for reuse.
    EXPECT_GE(f.pool->reusableViewCount(), 3);
}
