#pragma once

#include <QString>

#include <memory>

class CoreBookAnnotation;
class CoreBookConfig;
class CoreBookInfo;
class JOVePubAnnotation;
class JOVePubConfig;
class JOVePubContent;

// The conversions between the application's records and the engine's types
// that the EPUB viewer makes when it opens and closes a book.
namespace EpubRecordConversions {

// The engine's description of a book: its id, title, file and the stored
// reading position (a CFI for position type 1, else an XPath and offset),
// with the spine index as decimal text. The other fields stay unset.
std::shared_ptr<JOVePubContent> makeEngineContentFromBook(const CoreBookInfo &book);

// Stored reading settings in the engine's form. Whether the global settings
// apply is the application's setting, not the record's; page-turn effects
// are always off.
std::shared_ptr<JOVePubConfig> initConfig(const CoreBookConfig &config, bool isEpubApplyGlobalConfig);

// The engine's settings written back into a stored record, field by field;
// `useGlobal` follows the application's setting and the page-turn effect is
// not stored. The record's theme, page mode, fit, direction and first-page
// fields are left alone.
void copyBookConfigs(const JOVePubConfig &from, CoreBookConfig &to, bool isEpubApplyGlobalConfig);

// A stored annotation in the engine's form; the engine fills in the page
// fields and the rectangle.
std::shared_ptr<JOVePubAnnotation> createEpubAnnotation(const CoreBookAnnotation &annotation);

// The record of a new engine annotation of the book `ebookId`: the engine's
// id, position and text, types 1 and 2 kept and any other type a memo, the
// memo only for a memo, and the place in the book as a percentage of
// `totalPageNo` (0 while the total is not known).
std::shared_ptr<CoreBookAnnotation> createScrapData(const JOVePubAnnotation &annotation, const QString &ebookId,
                                                    int totalPageNo);

// Page `pageNo` as a whole percentage of `totalPageNo`; 0 without a total.
int pagePercent(int pageNo, int totalPageNo);

} // namespace EpubRecordConversions
