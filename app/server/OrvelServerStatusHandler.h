#pragma once

#include <QString>

// Texts for the store's own failure codes.
class OrvelServerStatusHandler {
public:
    // -100, -101, -102 and -300 have texts of their own; every other code
    // gives the text of "unknownError".
    static QString messageForStatusCode(int code);
};
