/*
 * Stands in for the data manager and the database in the model tests and reads their JSON
 * fixtures. The doubles note each accepted save in lists that a test can inspect afterwards.
 * ModelDoublesScope owns both doubles and keeps them registered as the shared instances while it
 * lives.
 */
#include "ModelTestDoubles.h"

#include "RecordValues.h"
#include "TestEnvironment.h"

#include <QFile>
#include <QJsonDocument>

bool FakeDataManager::SaveBookInfo(const std::shared_ptr<CoreBookInfo> &book)
{
    // A refused book leaves no entry in savedBooks.
    if (!book || book->uniqueId.isEmpty())
        return false;
    // Book b1 on shelf s2 is noted as "b1@s2".
    savedBooks.append(book->uniqueId + QStringLiteral("@") + book->bookShelfId);
    return true;
}

bool FakeDatabase::SavePurchaseInfo(CorePurchaseInfo &info)
{
    // Runs before uniqueId is read, so the noted id is the one left after the check.
    info.checkSafety();
    savedPurchases.append(info.uniqueId);
    // The attempt is noted even when answer is false.
    return answer;
}

bool FakeDatabase::SaveBookShelfInfo(CoreBookShelf &shelf)
{
    savedShelves.append(shelf.name);
    return answer;
}

ModelDoublesScope::ModelDoublesScope()
{
    CoreDataManagerInterface::setShared(&manager);
    OrvelDBInterface::setShared(&database);
}

ModelDoublesScope::~ModelDoublesScope()
{
    // Runs before the members are destroyed, so the shared pointers never outlast the doubles.
    CoreDataManagerInterface::setShared(nullptr);
    OrvelDBInterface::setShared(nullptr);
}

namespace ModelFixtures {

QJsonArray load(const QString &name)
{
    QFile file(TestEnvironment::fixturesPath() + QStringLiteral("/model/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(file.fileName()));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError)
        qFatal("bad fixture %s: %s", qPrintable(file.fileName()), qPrintable(error.errorString()));
    return document.array();
}

QJsonValue dateValue(const QDateTime &date)
{
    if (!date.isValid())
        return QJsonValue::Null;
    if (RecordValues::isDistantPast(date))
        return QStringLiteral("distantPast");
    return RecordValues::dateTimeText(date);
}

QJsonValue textValue(const QString &text)
{
    return text.isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}

} // namespace ModelFixtures
