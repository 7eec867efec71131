#pragma once

#include <QByteArray>
#include <QString>

// Builds a page the way the engine's page template does: the chapter's root
// attributes (namespace declarations left out) on <html>, its body
// attributes on <body>, its body content two div levels below <body>, the
// reader's font size on <html>, and the page script linked in the head.
class TestBookPage
{
public:
    // Without `standardsMode` the page has no doctype and renders in quirks mode.
    static QByteArray build(const QByteArray &chapter, int fontPercent, bool standardsMode = true);
};
