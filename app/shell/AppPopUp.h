#pragma once

#include <QString>

#include <functional>
#include <memory>

class EbookAppPopupMessage;
class PlatformError;

// Fetches the store's start-up notice file and hands this application's
// judged notice to its completion, once, on the GUI thread.
class AppPopUp {
public:
    using Completion = std::function<void(const std::shared_ptr<EbookAppPopupMessage> &message,
                                          const std::shared_ptr<PlatformError> &error)>;

    static inline const QString NoticePath = QStringLiteral("/MobileAPI3/eBookAdmin/eBookAppPopupData.txt");

    // A GET of the store API server's notice file (60 s limit). No data: no
    // message and the transfer's error; a JSON array: the parser's message;
    // anything else: no message and no error.
    void requestAppPopUp(Completion completion);
};
