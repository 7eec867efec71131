#pragma once

#include "JOVBasicParser.h"

// Reads the package document into dictDatas: the metadata texts under their
// element names ("dc:title"…), "meta:cover", "manifest" (id → item
// attributes), "spine" (linear item references in order), "toc" (the
// spine's NCX id) and "guide" (its first reference, type → attributes).
// Apostrophes in metadata texts become grave accents.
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

private:
    enum Section { None, Metadata, Manifest, Spine, Guide };

    bool startSection(const QString &name, const QVariantMap &attributes);
    void startItem(const QString &name, const QVariantMap &attributes);
    static bool isMetadataText(const QString &name);
    void insertInto(const QString &key, const QString &itemKey, const QVariantMap &attributes);

    QString m_version;
    QString m_strPath;
    Section m_section = None;
    QVariantList m_spine;
};
