#pragma once

#include "KavoEngineExport.h"

#include "JOVProperty.h"

#include <QString>
#include <QVariantMap>

#include <memory>

// A link found in a spine item by the page script, with the place it leads
// to. Href, Text, TargetHref and TargetText are kept HTML-escaped: the
// setter escapes (an absent text becomes "(null)"), the getter unescapes.
class KAVOENGINE_EXPORT JOVePubAnchor {
public:
    // A new anchor with every property set through its setter: the texts
    // are escaped again from their unescaped values.
    std::shared_ptr<JOVePubAnchor> copy() const;

    QString Href() const;
    void setHref(const QString &value);
    QString Text() const;
    void setText(const QString &value);
    QString TargetHref() const;
    void setTargetHref(const QString &value);
    QString TargetText() const;
    void setTargetText(const QString &value);

    JOV_PROPERTY(QString, Id, setId)
    JOV_PROPERTY(QString, Anchor, setAnchor)
    JOV_PROPERTY(int, SpineIdx, setSpineIdx)
    JOV_PROPERTY(QString, TargetId, setTargetId)
    JOV_PROPERTY(QString, TargetAnchor, setTargetAnchor)
    JOV_PROPERTY(int, TargetSpineIdx, setTargetSpineIdx)
    // True when the link leads to a place inside the book whose target was found.
    JOV_PROPERTY(bool, IsInsideLink, setIsInsideLink)

public:
    // Keyed coding: the stored (escaped) texts under "id", "anchor", "href",
    // "text", "targetid", "targetanchor", "targethref", "targettext", the
    // flag under "isinsidelink", the indexes under "spineidx" and
    // "targetspineidx".
    QVariantMap encodeWithCoder() const;
    // Takes the texts exactly as stored; a missing text becomes "(null)".
    static std::shared_ptr<JOVePubAnchor> initWithCoder(const QVariantMap &coder);

    // The escaping applied by the four escaped setters, and its reverse.
    static QString escapedText(const QString &text);
    static QString unescapedText(const QString &text);

private:
    QString Href_;
    QString Text_;
    QString TargetHref_;
    QString TargetText_;
};
