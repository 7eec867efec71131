#pragma once

#include "JOVBasicParser.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QStringList>

// Reads the package document into dictDatas: the metadata texts under their
// element names ("dc:title"…), "meta:cover", "manifest" (id → item
// attributes), "spine" (linear item references in order), "toc" (the
// spine's NCX id), "spine_nonlinear" (the item references marked
// linear="no", in order, when there are any) and "guide" (its first
// reference, type → attributes).
// Apostrophes in metadata texts become grave accents. A repeated metadata
// element continues the earlier text, except titles and creators: a book's
// title is its main title (EPUB 3 title-type "main", else the first
// dc:title; subtitles and collection titles are not the title), and its
// creators are joined with ", ".
class JOVePubOPFParser : public JOVBasicParser {
public:
    using JOVBasicParser::JOVBasicParser;

    const QString &version() const { return m_version; }
    const QString &strPath() const { return m_strPath; }
    void setStrPath(const QString &path) { m_strPath = path; }

protected:
    void didStartElement(const QString &name, const QVariantMap &attributes) override;
    void didEndElement(const QString &name) override;
    void foundCharacters(const QString &text) override;
    void didEndDocument() override;

private:
    enum Section { None, Metadata, Manifest, Spine, Guide };

    bool startSection(const QString &name, const QVariantMap &attributes);
    void startItem(const QString &name, const QVariantMap &attributes);
    static bool isMetadataText(const QString &name);
    static bool isListed(const QString &name);
    void placeListed();

    QString m_version;
    QString m_strPath;
    Section m_section = None;
    QVariantList m_spine;
    QVariantList m_nonLinearSpine;
    // Gathered here and placed in the result when the document ends, so
    // that each item costs the same however many came before it.
    QVariantMap m_manifest;
    QVariantMap m_guide;
    bool m_hasManifest = false;
    bool m_hasGuide = false;
    QHash<QString, QString> m_texts;
    // A repeated element continues the earlier text, which is borrowed from
    // m_texts while it grows; its earlier length, -1 when nothing is borrowed.
    qsizetype m_borrowedLength = -1;
    // Titles (id, text) and creators in document order, and the ids of the
    // titles a meta refines as the main one.
    QList<QPair<QString, QString>> m_titles;
    QStringList m_creators;
    QSet<QString> m_mainTitleIds;
    QString m_listedId;
    // The title id a title-type meta being read refines; null otherwise.
    QString m_refinedTitle;
};
