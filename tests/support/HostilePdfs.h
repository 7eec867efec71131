#pragma once

// PDFs that cost poppler far more than their look suggests, made in the
// test that needs them (nothing large is committed).

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

namespace HostilePdfs {

// Catalog, page tree and one page, each at the offset its entry gives.
inline QByteArray onePageObjects(QList<qsizetype> &offsets)
{
    QByteArray out = "%PDF-1.4\n";
    const char *objects[] = {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                             "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>"};
    for (int i = 0; i < 3; ++i) {
        offsets.append(out.size());
        out += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    return out;
}

// 343 bytes whose cross-reference section declares `declared` entries:
// poppler sets aside room for every one of them before it reads the first
// (twenty million: seconds and most of a gigabyte).
inline QByteArray declaredEntries(qint64 declared)
{
    QList<qsizetype> offsets;
    QByteArray out = onePageObjects(offsets);
    const qsizetype xref = out.size();
    out += "xref\n0 " + QByteArray::number(declared) + "\n0000000000 65535 f \n";
    for (const qsizetype offset : offsets)
        out += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    out += "trailer\n<< /Size " + QByteArray::number(declared) + " /Root 1 0 R >>\nstartxref\n"
           + QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

// A PDF cut before its cross-reference table and padded with comment lines
// to about `bytes`: poppler reads all of it looking for the table (about
// 40 MB a second).
inline bool writeCutAndPadded(const QString &path, qint64 bytes)
{
    QList<qsizetype> offsets;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(onePageObjects(offsets)) < 0)
        return false;
    const QByteArray line = '%' + QByteArray(78, 'x') + '\n';
    QByteArray block;
    while (block.size() < 1024 * 1024)
        block += line;
    for (qint64 written = 0; written < bytes; written += block.size()) {
        if (file.write(block) != block.size())
            return false;
    }
    return file.flush();
}

} // namespace HostilePdfs
