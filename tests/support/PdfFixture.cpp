/*
 * Collects pages, links and an outline through chained setters and turns them into a complete PDF
 * only when bytes() is called. There each object first gets a number and its body goes into a map
 * under that number; the map is then written in ascending order while the offsets are noted, and
 * the cross-reference table and trailer are made from those offsets. Setters may be called in
 * nearly any order, but useCrLf() needs its page to exist already. bytes() changes no member, so
 * it can be called again after further setters.
 */
#include "PdfFixture.h"

#include <QFile>

#include <algorithm>
#include <functional>
#include <map>

namespace {

// Fixed notation with two decimals, as PDF numbers have no exponent form: 612 becomes "612.00".
QByteArray num(double value)
{
    return QByteArray::number(value, 'f', 2);
}

// A PDF literal string: backslash, parentheses, CR and LF escaped.
QByteArray literal(const QString &text)
{
    QByteArray out = "(";
    // One byte per character, so titles, addresses and page lines have to stay within Latin-1.
    for (char c : text.toLatin1()) {
        switch (c) {
        case '(':
        case ')':
        case '\\':
            out += '\\';
            out += c;
            break;
        // A bare CR or CR LF inside a literal string is read back as one LF, so only the escape
        // keeps the character.
        case '\r':
            out += "\\r";
            break;
        case '\n':
            out += "\\n";
            break;
        default:
            out += c;
        }
    }
    return out + ')';
}

QByteArray ref(int object)
{
    return QByteArray::number(object) + " 0 R";
}

// One outline entry with the object numbers its links need. parent, prev and next are PDF object
// numbers, and 0 can mean "none" because object 0 is reserved; children holds indexes into the
// list of nodes instead. entry points into m_outline, not into that list, so it stays valid while
// the list grows.
struct OutlineNode {
    const PdfFixture::OutlineEntry *entry = nullptr;
    int object = 0;
    int parent = 0;
    int prev = 0;
    int next = 0;
    QList<int> children;
};

} // namespace

PdfFixture &PdfFixture::addPage(const QSizeF &size, const QStringList &lines)
{
    // The page's index is the count of pages added before it; links and outline entries refer to
    // it by that index.
    m_pages.append(Page{size, lines, false});
    return *this;
}

PdfFixture &PdfFixture::useCrLf(int page)
{
    // A page that has not been added yet is ignored, so this call has to come after its addPage().
    if (page >= 0 && page < m_pages.size())
        m_pages[page].crlf = true;
    return *this;
}

PdfFixture &PdfFixture::addUriLink(int page, const QRectF &rect, const QString &uri)
{
    // The page is checked only in bytes(), so a link may be added before its page. A target of -1
    // marks a URI link.
    m_links.append(Link{page, rect, uri, -1});
    return *this;
}

PdfFixture &PdfFixture::addGoToLink(int page, const QRectF &rect, int targetPage)
{
    m_links.append(Link{page, rect, QString(), targetPage});
    return *this;
}

PdfFixture &PdfFixture::setOutline(const QList<OutlineEntry> &outline)
{
    m_outline = outline;
    return *this;
}

PdfFixture &PdfFixture::setLocked(bool locked)
{
    m_locked = locked;
    return *this;
}

QByteArray PdfFixture::bytes() const
{
    // Bodies by object number. The map sorts them, so they can be filled in any order and the last
    // key is the highest number.
    std::map<int, QByteArray> objects;
    const int pageCount = int(m_pages.size());
    // Objects 1 to 3 are the catalog, the page tree and the font; page i takes 4 + 2i and its
    // content stream the number after it. Four pages use 4 to 11, so the first free number is 12.
    auto pageObject = [](int i) { return 4 + i * 2; };
    int next = 4 + pageCount * 2;

    // Annotations.
    QList<QList<int>> annots(pageCount);
    for (const Link &link : m_links) {
        if (link.page < 0 || link.page >= pageCount)
            continue;
        const int object = next++;
        annots[link.page].append(object);
        // The rectangle is written as it stands: its top() is the smaller y, which is the lower
        // edge where y grows upwards. QRectF(36, 600, 100, 20) gives [36.00 600.00 136.00 620.00].
        QByteArray body = "<< /Type /Annot /Subtype /Link /Border [0 0 0] /Rect [" + num(link.rect.left()) + ' '
                          + num(link.rect.top()) + ' ' + num(link.rect.right()) + ' ' + num(link.rect.bottom()) + "] ";
        // The three nulls after /XYZ leave the viewer's position and zoom as they are.
        if (link.target >= 0)
            body += "/Dest [" + ref(pageObject(link.target)) + " /XYZ null null null] ";
        else
            body += "/A << /S /URI /URI " + literal(link.uri) + " >> ";
        objects[object] = body + ">>";
    }

    // Outline: number every node first, then write them with their links.
    int outlineRoot = 0;
    if (!m_outline.isEmpty()) {
        outlineRoot = next++;
        QList<OutlineNode> nodes;
        // Numbers all siblings of a level before going down into their children, and returns the
        // level's indexes. In standard() the six links take 12 to 17, the root 18, the three top
        // entries 19 to 21, the sections 22 and 23 and the web page 24.
        std::function<QList<int>(const QList<OutlineEntry> &, int)> number =
            [&](const QList<OutlineEntry> &entries, int parent) {
                QList<int> indexes;
                for (const OutlineEntry &entry : entries) {
                    OutlineNode node;
                    node.entry = &entry;
                    node.object = next++;
                    node.parent = parent;
                    nodes.append(node);
                    indexes.append(int(nodes.size()) - 1);
                }
                for (int i = 0; i < indexes.size(); ++i) {
                    // The first sibling keeps prev 0 and the last keeps next 0, which leaves those
                    // keys out of their dictionaries below.
                    if (i > 0)
                        nodes[indexes[i]].prev = nodes[indexes[i - 1]].object;
                    if (i + 1 < indexes.size())
                        nodes[indexes[i]].next = nodes[indexes[i + 1]].object;
                }
                for (int index : indexes) {
                    // The recursive call appends to nodes and may move its elements, so the result
                    // is held apart and nodes[index] is looked up afresh afterwards.
                    const QList<int> children = number(nodes[index].entry->children, nodes[index].object);
                    nodes[index].children = children;
                }
                return indexes;
            };
        const QList<int> top = number(m_outline, outlineRoot);
        objects[outlineRoot] = "<< /Type /Outlines /First " + ref(nodes[top.first()].object) + " /Last "
                               + ref(nodes[top.last()].object) + " /Count " + QByteArray::number(top.size()) + " >>";
        for (const OutlineNode &node : nodes) {
            QByteArray body = "<< /Title " + literal(node.entry->title) + " /Parent " + ref(node.parent);
            if (node.prev)
                body += " /Prev " + ref(node.prev);
            if (node.next)
                body += " /Next " + ref(node.next);
            if (!node.children.isEmpty()) {
                body += " /First " + ref(nodes[node.children.first()].object) + " /Last "
                        + ref(nodes[node.children.last()].object) + " /Count "
                        + QByteArray::number(node.children.size());
            }
            // A URI takes precedence over a page. With neither, or with a page outside the
            // document, the entry has only its title and place in the tree.
            if (!node.entry->uri.isEmpty())
                body += " /A << /S /URI /URI " + literal(node.entry->uri) + " >>";
            else if (node.entry->page >= 0 && node.entry->page < pageCount)
                body += " /Dest [" + ref(pageObject(node.entry->page)) + " /XYZ null null null]";
            objects[node.object] = body + " >>";
        }
    }

    int encrypt = 0;
    // The strings and streams are written in plain form even then: this object and the trailer's
    // /Encrypt and /ID are all that locking adds.
    if (m_locked) {
        encrypt = next++;
        // Standard security handler, revision 2; /U is not the value the
        // empty user password gives, so no password opens the file.
        const QByteArray filler(32, '\x5a');
        objects[encrypt] = "<< /Filter /Standard /V 1 /R 2 /Length 40 /P -4 /O <" + filler.toHex() + "> /U <"
                           + QByteArray(32, '\x33').toHex() + "> >>";
    }

    QByteArray catalog = "<< /Type /Catalog /Pages 2 0 R";
    if (outlineRoot)
        catalog += " /Outlines " + ref(outlineRoot) + " /PageMode /UseOutlines";
    objects[1] = catalog + " >>";
    QByteArray kids;
    for (int i = 0; i < pageCount; ++i)
        kids += ref(pageObject(i)) + ' ';
    objects[2] = "<< /Type /Pages /Kids [" + kids.trimmed() + "] /Count " + QByteArray::number(pageCount) + " >>";
    objects[3] = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>";

    for (int i = 0; i < pageCount; ++i) {
        const Page &page = m_pages.at(i);
        QByteArray body = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + num(page.size.width()) + ' '
                          + num(page.size.height()) + "] /Resources << /Font << /F1 3 0 R >> >> /Contents "
                          + ref(pageObject(i) + 1);
        if (!annots.at(i).isEmpty()) {
            body += " /Annots [";
            for (int a : annots.at(i))
                body += ref(a) + ' ';
            body = body.trimmed() + ']';
        }
        objects[pageObject(i)] = body + " >>";

        const QByteArray eol = page.crlf ? "\r\n" : "\n";
        // Sets 12-point type with 14-point line spacing and starts 36 points from the left and 48
        // below the top edge: at y 744 on a page 792 high. On pages lower than 48 points the start
        // is held at 0.
        QByteArray stream = "BT" + eol + "/F1 12 Tf" + eol + "14 TL" + eol + "36 "
                            + num(std::max(0.0, page.size.height() - 48)) + " Td" + eol;
        for (const QString &line : page.lines)
            stream += literal(line) + " Tj T*" + eol;
        stream += "ET" + eol;
        // /Length has to match the stream's bytes exactly, so the stream is finished first; a CR
        // LF page counts two bytes for each break.
        objects[pageObject(i) + 1] =
            "<< /Length " + QByteArray::number(stream.size()) + " >>\nstream\n" + stream + "endstream";
    }

    // Bytes above 127 in a comment near the start tell other programs that the file is binary.
    QByteArray out = "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n";
    std::map<int, qsizetype> offsets;
    for (const auto &[number, body] : objects) {
        // Taken before the object is appended, because the table must point at the first digit of
        // its number.
        offsets[number] = out.size();
        out += QByteArray::number(number) + " 0 obj\n" + body + "\nendobj\n";
    }
    const int size = objects.empty() ? 1 : objects.rbegin()->first + 1;
    const qsizetype xref = out.size();
    // Each table entry is exactly 20 bytes, since readers find entry n by multiplying. The zero
    // padding and the space before the line end are part of that width.
    out += "xref\n0 " + QByteArray::number(size) + "\n0000000000 65535 f \n";
    for (int n = 1; n < size; ++n) {
        auto found = offsets.find(n);
        // A number without a body still gets an entry, marked free, so that the later entries keep
        // their places.
        if (found == offsets.end())
            out += "0000000000 65535 f \n";
        else
            out += QByteArray::number(found->second).rightJustified(10, '0') + " 00000 n \n";
    }
    out += "trailer\n<< /Size " + QByteArray::number(size) + " /Root 1 0 R";
    // The standard security handler uses the file identifier in computing its key, so /ID goes
    // with /Encrypt.
    if (encrypt)
        out += " /Encrypt " + ref(encrypt) + " /ID [<" + QByteArray(16, '\x11').toHex() + "> <"
               + QByteArray(16, '\x11').toHex() + ">]";
    out += " >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

bool PdfFixture::write(const QString &path) const
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray data = bytes();
    // A short write counts as failure.
    return file.write(data) == data.size();
}

PdfFixture PdfFixture::standard()
{
    PdfFixture pdf;
    pdf.addPage(QSizeF(612, 792), {QStringLiteral("alpha page one"), QStringLiteral("bravo on the next line")})
        .useCrLf(0)
        .addPage(QSizeF(792, 612), {QStringLiteral("charlie landscape"), QStringLiteral("alpha again")})
        .addPage(QSizeF(), {QStringLiteral("empty box")})
        .addPage(QSizeF(500, 700), {QStringLiteral("bravo last page")});
    // The rectangles are 20 points high and 30 apart, so a gap of 10 separates them and a point
    // lies in one link at most.
    pdf.addUriLink(0, QRectF(36, 600, 100, 20), QStringLiteral("http://example.com/a"))
        .addUriLink(0, QRectF(36, 570, 100, 20), QStringLiteral("https://example.com/b"))
        .addUriLink(0, QRectF(36, 540, 100, 20), QStringLiteral("mailto:reader@example.com"))
        .addUriLink(0, QRectF(36, 510, 100, 20), QStringLiteral("file:///etc/passwd"))
        .addUriLink(0, QRectF(36, 480, 100, 20), QStringLiteral("javascript:alert(1)"))
        .addGoToLink(0, QRectF(36, 450, 100, 20), 2);
    OutlineEntry one{QStringLiteral("Chapter 1"), 0, QString(),
                     {OutlineEntry{QStringLiteral("Section 1.1"), 0, QString(), {}},
                      OutlineEntry{QStringLiteral("Section 1.2"), 1, QString(), {}}}};
    OutlineEntry none{QStringLiteral("No destination"), -1, QString(), {}};
    OutlineEntry two{QStringLiteral("Chapter 2"), 3, QString(),
                     {OutlineEntry{QStringLiteral("Web page"), -1, QStringLiteral("https://example.com/c"), {}}}};
    pdf.setOutline({one, none, two});
    return pdf;
}
