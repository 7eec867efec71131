/*
 * Turns chapter markup into a complete HTML page by cutting out the root attributes, body
 * attributes and body content with regular expressions and filling them into one template. Text
 * without a body tag becomes the body whole.
 */
#include "TestBookPage.h"

#include "BookSchemeHandler.h"

#include <QRegularExpression>

QByteArray TestBookPage::build(const QByteArray &chapter, int fontPercent, bool standardsMode)
{
    const QString text = QString::fromUtf8(chapter);
    static const QRegularExpression bodyTag(QStringLiteral("<body([^>]*)>"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch open = bodyTag.match(text);
    QString attributes;
    QString body = text;
    if (open.hasMatch()) {
        attributes = open.captured(1);
        const int start = open.capturedEnd();
        const int end = text.indexOf(QStringLiteral("</body>"), start, Qt::CaseInsensitive);
        // Without a closing body tag, end is -1, and a length of -1 makes mid() take the rest of
        // the text.
        body = text.mid(start, end < 0 ? -1 : end - start);
    }
    // The root element's attributes (dir, lang) stay on the page's root.
    static const QRegularExpression htmlTag(QStringLiteral("<html([^>]*)>"),
                                            QRegularExpression::CaseInsensitiveOption);
    QString rootAttributes = htmlTag.match(text).captured(1);
    static const QRegularExpression namespaceDeclaration(QStringLiteral("\\s+xmlns(:\\w+)?=\"[^\"]*\""));
    rootAttributes.remove(namespaceDeclaration);
    // The font size fills %1 first; the other five values then go in with one multi-argument arg()
    // call. That call does not rescan inserted text, so a "%5" in a chapter's prose stays as
    // written.
    const QString page = QStringLiteral(
        "%5<html%6><head><meta charset=\"utf-8\"/>"
        "<style type=\"text/css\">html{font-size:%1%;} body{font-family:serif;line-height:1.4;"
        "background-color:#ffffff;color:#000000;}</style>"
        "<script type=\"text/javascript\" src=\"%2\"></script></head>"
        "<body%3><div class=\"page\"><div class=\"content\">%4</div></div></body></html>")
        .arg(fontPercent)
        .arg(BookSchemeHandler::scriptUrl, attributes, body,
             standardsMode ? QStringLiteral("<!DOCTYPE html>\n") : QString(), rootAttributes);
    return page.toUtf8();
}
