#pragma once

#include <QString>

// The store's start-up notice for this application, as the parser judged
// it: the texts to show and whether it is due now.
class EbookAppPopupMessage {
public:
    QString title = QStringLiteral("");
    QString message = QStringLiteral("");
    QString linkUrl = QStringLiteral("");
    QString buttonName = QStringLiteral("");
    bool show = false;
};
