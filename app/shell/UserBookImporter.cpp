/*
 * Runs an import synchronously: the kind picks one of three entry points, its result becomes the
 * answer, and the callback, unless empty, gets that answer before importFile() returns.
 */
#include "UserBookImporter.h"

#include "Localized.h"

#include <QUrl>

void UserBookImporter::importFile(Kind kind, const QUrl &url, Done done)
{
    bool added = false;
    switch (kind) {
    case Kind::Epub:
        added = addUserEpubFile(url);
        break;
    case Kind::Pdf:
        added = addUserPdfFile(url);
        break;
    case Kind::Comic:
        added = addUserCpubFile(url);
        break;
    }
    Answer answer;
    answer.added = added;
    if (!added) {
        answer.reason = Localized::string(QStringLiteral("UserBookRefusedNotABook"));
        answer.caution = kind == Kind::Comic;
    }
    if (done)
        done(answer);
}
