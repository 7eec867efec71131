#pragma once

#include <QString>

class FakeStore;

// A small store with everything a signed-in reader meets: any user id and
// password (or any six-digit number) signs in as "reader01", whose purchases
// hold three books and a set of two volumes, whose book-club membership runs
// and who has chosen two book-club titles. Covers and book files are served
// too, so that downloads install real books, and the reading positions, book
// states and annotations it is sent are kept and handed back when asked. The screen tests and the store
// program started by hand (scripts/fake-store) serve the same replies.
namespace SampleStore {

inline const QString StoreId = QStringLiteral("mivo_paxel");
inline const QString UserId = QStringLiteral("reader01");
inline const QString UserNo = QStringLiteral("U-77");

// Sets the store's standing replies; the store's own routes set before stay
// unless the sample answers the same path.
void install(FakeStore &store);

// Serves the book files in pieces of chunkBytes, each after chunkDelayMs, so
// that downloads can be watched and cancelled; the file of brokenEbookId (when
// given) breaks off half-way.
void slowBooks(FakeStore &store, int chunkBytes, int chunkDelayMs, const QString &brokenEbookId = QString());

} // namespace SampleStore
