#pragma once

#include <QtGlobal>

// Settings applied when a connection is created. Copies are independent.
class TQOptions {
public:
    // Installs a busy handler that waits 50 ms and retries without limit, for
    // files shared with other processes.
    bool enableMultiProcessSupport = false;
    // When the file cannot be opened and set up: 0 fail, 1 set the damaged
    // file aside and start a new one, anything else delete it and start anew.
    qint64 corruptAction = 1;
    // Kept for callers; synchronous mode is always NORMAL.
    qint64 pragmaSynchronous = 2;
    qint64 pragmaJournalSizeLimit = 0;
    // Page size of a new file; 0 keeps SQLite's default.
    qint64 pragmaPageSize = 0;
    // Memory-mapped I/O size; 0 leaves it off.
    qint64 pragmaMMapSize = 0;
    // Kept for callers; never applied.
    quint64 aggressiveWALTruncationSize = 1024 * 1024;
};
