/*
 * Keeps a book's descriptive data and its last reading position, and duplicates them field by
 * field.
 */
#include "JOVePubContent.h"

JOVePubContent::JOVePubContent()
{
    // The starting value for a new object; copy() replaces it with the source's own type.
    setLastReadPositionType(1);
}

void JOVePubContent::setTitle(const QString &value)
{
    Title_ = value;
    // Backquotes become apostrophes here, so Title() returns none for a title set this way.
    Title_.replace(QChar(u'`'), QChar(u'\''));
}

std::shared_ptr<JOVePubContent> JOVePubContent::copy() const
{
    auto other = std::make_shared<JOVePubContent>();
    other->setBookId(BookId());
    other->setTitle(Title());
    other->setPublisher(Publisher());
    other->setWriter(Writer());
    other->setType(Type());
    other->setPrdtID(PrdtID());
    other->setUuid(Uuid());
    other->setContentPath(ContentPath());
    other->setThumbPath(ThumbPath());
    other->setDictEpub(dictEpub());
    other->setLastReadPositionType(LastReadPositionType());
    other->setLastSpineID(LastSpineID());
    other->setLastPosition(LastPosition());
    other->setLastXPath(LastXPath());
    other->setLastXPathOffset(LastXPathOffset());
    return other;
}
