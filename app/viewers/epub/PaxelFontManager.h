#pragma once

#include <QList>
#include <QString>

#include <memory>
#include <optional>

class Font;

// The reader font list, read from the application's "Font.plist": an array
// of dictionaries, one font each, in display order.
class PaxelFontManager {
public:
    // The fonts of the bundled list; none when the bundle has no such list.
    std::optional<QList<std::shared_ptr<Font>>> getFontArrayFromPlist() const;

    // The fonts of the list at `path`; none when there is no readable list
    // there. A root that is not an array gives no fonts, and an element that
    // is not a dictionary is skipped. A key that is missing or not a text
    // leaves its field empty.
    static std::optional<QList<std::shared_ptr<Font>>> fontArrayFromFile(const QString &path);
};
