#pragma once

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
};
