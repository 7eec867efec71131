// The floor that the database benchmarks measure against: a bare SQLite
// select that steps through every row and reads each column as text, as any
// loader of the same rows must.
#pragma once

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QtGlobal>

inline qint64 plainSelect(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    qint64 bytes = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        const int columns = sqlite3_column_count(statement);
        for (int c = 0; c < columns; ++c) {
            benchmark::DoNotOptimize(sqlite3_column_text(statement, c));
            bytes += sqlite3_column_bytes(statement, c);
        }
    }
    sqlite3_finalize(statement);
    return bytes;
}
