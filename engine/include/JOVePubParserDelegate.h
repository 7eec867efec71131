#pragma once

#include "KavoEngineExport.h"

#include <QByteArray>
#include <QString>

#include <optional>

class JOVePubParser;

// Receives a parser's unzip progress and may supply navigation files.
class KAVOENGINE_EXPORT JOVePubParserDelegate {
public:
    virtual ~JOVePubParserDelegate() = default;
    // Unzip progress from 0 to 1.
    virtual void parser(JOVePubParser * /*parser*/, float /*unzipProcess*/) {}
    // The bytes of a navigation file; std::nullopt (the default) means this
    // delegate does not supply files and the parser reads them from disk.
    virtual std::optional<QByteArray> getFileData(const QString & /*path*/) { return std::nullopt; }
};
