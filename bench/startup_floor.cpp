// The floor of the program's start to its first painted library (run by
// startup_load_bench): a bare Qt program that opens the library's database,
// reads its rows with a plain select, and paints the given number of covers
// with their titles in a plain grid of the program's cell size, in a window
// of the given size. Once that first paint is done it says "painted" and ends.
//
// Arguments: database file, cover count, window width, window height.
#include "PlainSelect.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QStringList>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

#include <sqlite3.h>

namespace {

// The library grid's cell and the cover inside it.
const QSize Cell(198, 270);
const QSize Cover(120, 170);

class PlainGrid : public QWidget {
public:
    PlainGrid(int covers, const QStringList &titles)
        : m_covers(covers)
        , m_titles(titles)
        , m_cover(Cover)
    {
        m_cover.fill(Qt::darkGray);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0x0A1018));
        painter.setPen(Qt::white);
        const int columns = std::max(1, width() / Cell.width());
        for (int i = 0; i < m_covers; ++i) {
            const QPoint cell((i % columns) * Cell.width(), (i / columns) * Cell.height());
            painter.drawPixmap(cell + QPoint(39, 24), m_cover);
            painter.drawText(QRect(cell + QPoint(12, 206), QSize(174, 18)), Qt::AlignHCenter,
                             m_titles.value(i % std::max<qsizetype>(1, m_titles.size())));
        }
        painter.end();
        std::fputs("painted\n", stdout);
        std::fflush(stdout);
        std::_Exit(0);
    }

private:
    int m_covers;
    QStringList m_titles;
    QPixmap m_cover;
};

} // namespace

int main(int argc, char **argv)
{
    if (argc < 5)
        return 2;
    QApplication app(argc, argv);
    QStringList titles;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return 1;
    for (const char *table : {"UserInfo", "ApplicationInfo", "PurchaseInfo", "BookClubInfo", "BookInfo", "BookShelf"})
        benchmark::DoNotOptimize(plainSelect(db, (QByteArray("select * from ") + table).constData()));
    const int covers = std::atoi(argv[2]);
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(db, "select title from BookInfo limit ?", -1, &statement, nullptr);
    sqlite3_bind_int(statement, 1, covers);
    while (sqlite3_step(statement) == SQLITE_ROW)
        titles.append(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0))));
    sqlite3_finalize(statement);
    sqlite3_close(db);

    PlainGrid grid(covers, titles);
    grid.resize(std::atoi(argv[3]), std::atoi(argv[4]));
    grid.show();
    return app.exec();
}
