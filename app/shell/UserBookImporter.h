#pragma once

#include <QString>

#include <functional>

class QUrl;

// Imports one of the reader's own files into the library and answers
// whether it was added: the own-file import manager's three entry points,
// as the settings hub calls them. The hub is given one, so that it can be
// driven with a recording importer in tests.
class UserBookImporter {
public:
    enum class Kind { Epub, Pdf, Comic };
    // Called on the GUI thread once the import ended: added, or the reason
    // the file was refused, as the reader is told it. `caution` asks for the
    // file-caution alert.
    struct Answer {
        bool added = false;
        QString reason;
        bool caution = false;
    };
    using Done = std::function<void(const Answer &)>;

    virtual ~UserBookImporter() = default;
    virtual bool addUserEpubFile(const QUrl &url) = 0;
    virtual bool addUserPdfFile(const QUrl &url) = 0;
    // False when the file is no usable comic archive.
    virtual bool addUserCpubFile(const QUrl &url) = 0;
    // False for what is no file to read at all (a pipe, a device, a folder,
    // something too large): the hub refuses it with its caution alert
    // before it goes to any import. An importer that reads no files takes
    // every path.
    virtual bool isImportableFile(const QString &) { return true; }

    // The import the hub runs: the window keeps answering while it works.
    // This one runs the entry point above at once; a comic refused asks for
    // the caution alert.
    virtual void importFile(Kind kind, const QUrl &url, Done done);
    // Stops the import under way; its answer still comes.
    virtual void cancelImport() {}
};
