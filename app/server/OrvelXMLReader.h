#pragma once

#include "PlatformError.h"

#include <QByteArray>
#include <QVariantMap>

#include <memory>
#include <optional>

// Reads an XML document into nested dictionaries: each element becomes a
// dictionary of its attributes and child elements, a child element that
// repeats becomes a list, and the element's trimmed text, when there is
// any, sits under "text". The result holds the root element under its name:
// <UPDATE><RESULT>1</RESULT></UPDATE> gives {"UPDATE": {"RESULT": {"text": "1"}}}.
//
// Store replies are shallow; a reply nested deeper than MaximumDepth
// elements is refused as unreadable, so that no reply can exhaust the stack.
class OrvelXMLReader {
public:
    static constexpr int MaximumDepth = 256;

    // Nothing when the data is not a well-formed document or is nested too
    // deeply; the reader's error is then stored through `error` when one is
    // given.
    static std::optional<QVariantMap> dictionaryForXMLData(const QByteArray &data,
                                                          std::shared_ptr<PlatformError> *error = nullptr);
};
