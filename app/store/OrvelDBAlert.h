#pragma once

#include "AlertService.h"

#include <QString>

// Tells the reader that the library's database cannot be opened or written
// (a data folder that cannot be written, a full disk): once per condition
// and run, in the program's alert with the folder named, and once in the log
// with SQLite's own message. Without it a library that failed to open looks
// empty, and changes that cannot be saved are lost without a word.
//
// Used from the GUI thread only.
class OrvelDBAlert {
public:
    enum class Condition { CannotOpen, CannotSave };

    // Whether SQLite's result code (primary or extended) says the file or
    // its folder cannot be written: a full disk, an input/output error, a
    // read-only file or folder, a file that cannot be opened.
    static bool isStorageFailure(int code);

    static void report(Condition condition, const QString &folder, const QString &sqliteMessage);

    // While held (at start-up, until the main window is shown) an alert
    // waits; releasing shows those waiting, and later ones at once.
    static void hold();
    static void release();

    // The alert shown for the condition.
    static AlertRequest alertFor(Condition condition, const QString &folder);

    // Forgets what was told, and any waiting alert, so that a test starts
    // anew.
    static void resetForTests();
};
