/*
 * Holds a link and its target and turns them into a keyed map and back. The two addresses and the
 * two texts are held in escaped form: their setters escape and their getters unescape. The map
 * carries the held form directly, so encodeWithCoder and initWithCoder bypass those accessors,
 * while copy() goes through them. A new field needs a place in all three of these methods.
 */
#include "JOVePubAnchor.h"

#include "ObjectValue.h"

namespace {

// These keys name the entries of the encoded map. Changing one makes maps encoded earlier lose
// that field when they are read back.
const QString IdKey = QStringLiteral("id");
const QString AnchorKey = QStringLiteral("anchor");
const QString HrefKey = QStringLiteral("href");
const QString TextKey = QStringLiteral("text");
const QString TargetIdKey = QStringLiteral("targetid");
const QString TargetAnchorKey = QStringLiteral("targetanchor");
const QString TargetHrefKey = QStringLiteral("targethref");
const QString TargetTextKey = QStringLiteral("targettext");
const QString IsInsideLinkKey = QStringLiteral("isinsidelink");
const QString SpineIdxKey = QStringLiteral("spineidx");
const QString TargetSpineIdxKey = QStringLiteral("targetspineidx");

// Replacements in the order they are applied when escaping; "&" goes first
// so that the entities it introduces are not escaped twice.
const std::pair<QString, QString> Entities[] = {
    {QStringLiteral("&"), QStringLiteral("&amp;")},
    {QStringLiteral("<"), QStringLiteral("&lt;")},
    {QStringLiteral(">"), QStringLiteral("&gt;")},
    {QStringLiteral("'"), QStringLiteral("&#x27;")},
    {QStringLiteral("\""), QStringLiteral("&quot;")},
};

// For a key that is not in the map, description() is given an invalid QVariant.
QString codedText(const QVariantMap &coder, const QString &key)
{
    return ObjectValue::description(coder.value(key));
}

} // namespace

// Applies the table from top to bottom. For "a<b & c" the first step gives "a<b &amp; c" and the
// second "a&lt;b &amp; c"; with "&" later in the table, the new "&lt;" would become "&amp;lt;".
QString JOVePubAnchor::escapedText(const QString &text)
{
    QString result = ObjectValue::description(text);
    for (const auto &[plain, entity] : Entities)
        result.replace(plain, entity);
    return result;
}

QString JOVePubAnchor::unescapedText(const QString &text)
{
    QString result = text;
    for (const auto &[plain, entity] : Entities)
        result.replace(entity, plain);
    return result;
}

QString JOVePubAnchor::Href() const { return unescapedText(Href_); }
void JOVePubAnchor::setHref(const QString &value) { Href_ = escapedText(value); }
QString JOVePubAnchor::Text() const { return unescapedText(Text_); }
void JOVePubAnchor::setText(const QString &value) { Text_ = escapedText(value); }
QString JOVePubAnchor::TargetHref() const { return unescapedText(TargetHref_); }
void JOVePubAnchor::setTargetHref(const QString &value) { TargetHref_ = escapedText(value); }
QString JOVePubAnchor::TargetText() const { return unescapedText(TargetText_); }
void JOVePubAnchor::setTargetText(const QString &value) { TargetText_ = escapedText(value); }

std::shared_ptr<JOVePubAnchor> JOVePubAnchor::copy() const
{
    // The getters give plain text and the setters escape it again, so the copy holds its addresses
    // and texts in the escaped form too.
    auto other = std::make_shared<JOVePubAnchor>();
    other->setId(Id());
    other->setAnchor(Anchor());
    other->setHref(Href());
    other->setText(Text());
    other->setSpineIdx(SpineIdx());
    other->setTargetId(TargetId());
    other->setTargetAnchor(TargetAnchor());
    other->setTargetHref(TargetHref());
    other->setTargetText(TargetText());
    other->setTargetSpineIdx(TargetSpineIdx());
    other->setIsInsideLink(IsInsideLink());
    return other;
}

QVariantMap JOVePubAnchor::encodeWithCoder() const
{
    // An absent identifier is encoded as no value, as a keyed coder would.
    auto text = [](const QString &value) { return value.isNull() ? QVariant() : QVariant(value); };
    QVariantMap coder;
    // The addresses and texts are taken from the fields, not the getters, so the map receives them
    // escaped.
    const std::pair<QString, QVariant> values[] = {
        {IdKey, text(Id())},
        {AnchorKey, text(Anchor())},
        {HrefKey, text(Href_)},
        {TextKey, text(Text_)},
        {TargetIdKey, text(TargetId())},
        {TargetAnchorKey, text(TargetAnchor())},
        {TargetHrefKey, text(TargetHref_)},
        {TargetTextKey, text(TargetText_)},
        {IsInsideLinkKey, IsInsideLink()},
        {SpineIdxKey, SpineIdx()},
        {TargetSpineIdxKey, TargetSpineIdx()},
    };
    for (const auto &[key, value] : values) {
        // A null text leaves its key out of the map altogether, while an empty one is stored. The
        // link flag and the two spine indexes are written whatever their value.
        if (value.isValid())
            coder.insert(key, value);
    }
    return coder;
}

std::shared_ptr<JOVePubAnchor> JOVePubAnchor::initWithCoder(const QVariantMap &coder)
{
    auto anchor = std::make_shared<JOVePubAnchor>();
    anchor->setId(codedText(coder, IdKey));
    anchor->setAnchor(codedText(coder, AnchorKey));
    // Assigned to the field because the map already holds escaped text: setHref() would turn a
    // stored "&amp;" into "&amp;amp;".
    anchor->Href_ = codedText(coder, HrefKey);
    anchor->Text_ = codedText(coder, TextKey);
    anchor->setTargetId(codedText(coder, TargetIdKey));
    anchor->setTargetAnchor(codedText(coder, TargetAnchorKey));
    anchor->TargetHref_ = codedText(coder, TargetHrefKey);
    anchor->TargetText_ = codedText(coder, TargetTextKey);
    anchor->setIsInsideLink(ObjectValue::boolValue(coder.value(IsInsideLinkKey)));
    anchor->setSpineIdx(ObjectValue::intValue(coder.value(SpineIdxKey)));
    anchor->setTargetSpineIdx(ObjectValue::intValue(coder.value(TargetSpineIdxKey)));
    return anchor;
}
