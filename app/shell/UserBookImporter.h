#pragma once

class QString;
class QUrl;

// Imports one of the reader's own files into the library on the GUI thread
// and answers whether it was added: the own-file import manager's three
// entry points, as the settings hub calls them. The hub is given one, so
// that it can be driven with a recording importer in tests.
class UserBookImporter {
public:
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
};
