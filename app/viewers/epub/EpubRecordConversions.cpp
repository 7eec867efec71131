/*
 * Copies values field by field between the stored records and the engine's objects, with no other
 * effect. Three functions build new engine objects from records; copyBookConfigs and
 * createScrapData go the other way, the first into a record the caller owns, the second into a new
 * one. initConfig and copyBookConfigs mirror each other, so a reading setting added to one must be
 * added to the other or it is lost between opening and closing. Both annotation conversions fold
 * types in the same way.
 */
#include "EpubRecordConversions.h"

#include "CoreBookAnnotation.h"
#include "CoreBookConfig.h"
#include "CoreBookInfo.h"
#include "JOVePubAnnotation.h"
#include "JOVePubConfig.h"
#include "JOVePubContent.h"
#include "RecordValues.h"

namespace EpubRecordConversions {

std::shared_ptr<JOVePubContent> makeEngineContentFromBook(const CoreBookInfo &book)
{
    auto content = std::make_shared<JOVePubContent>();
    content->setBookId(book.ebookId);
    content->setTitle(book.title);
    content->setContentPath(book.savePath);
    content->setLastReadPositionType(book.lastReadPosType);
    content->setLastPosition(book.lastReadCFI);
    content->setLastXPath(book.lastReadXPath);
    content->setLastXPathOffset(book.lastReadOffset);
    // The record holds the spine index as a number and the engine as text, so index 4 goes over as
    // "4". Annotations follow the same rule.
    content->setLastSpineID(QString::number(book.lastReadFileIndex));
    return content;
}

std::shared_ptr<JOVePubConfig> initConfig(const CoreBookConfig &config, bool isEpubApplyGlobalConfig)
{
    auto engine = std::make_shared<JOVePubConfig>();
    engine->setUseGlobalConfig(isEpubApplyGlobalConfig);
    engine->setKeepBookStyle(config.keepStyle);
    engine->setPagingEffect(0);
    engine->setFont(config.fontFamily);
    engine->setFontPath(config.fontPath);
    engine->setFontColor(config.fontColor);
    engine->setFontSize(config.fontSize);
    engine->setFontWeight(config.fontWeight);
    engine->setBackColor(config.backColor);
    engine->setLineHeight(config.lineHeight);
    engine->setParagraphMargin(config.paragraphMargin);
    engine->setTopBottomMargin(config.topBottomMargin);
    engine->setLeftRightMargin(config.leftRightMargin);
    engine->setTextAlign(config.textAlign);
    engine->setParagraphIndent(config.paragraphIndent);
    return engine;
}

void copyBookConfigs(const JOVePubConfig &from, CoreBookConfig &to, bool isEpubApplyGlobalConfig)
{
    to.useGlobal = isEpubApplyGlobalConfig;
    to.keepStyle = from.KeepBookStyle();
    to.fontFamily = from.Font();
    to.fontPath = from.FontPath();
    to.fontColor = from.FontColor();
    to.fontSize = from.FontSize();
    to.fontWeight = from.FontWeight();
    to.backColor = from.BackColor();
    to.lineHeight = from.LineHeight();
    to.paragraphMargin = from.ParagraphMargin();
    to.topBottomMargin = from.TopBottomMargin();
    to.leftRightMargin = from.LeftRightMargin();
    to.textAlign = from.TextAlign();
    to.paragraphIndent = from.ParagraphIndent();
}

std::shared_ptr<JOVePubAnnotation> createEpubAnnotation(const CoreBookAnnotation &annotation)
{
    auto engine = std::make_shared<JOVePubAnnotation>();
    engine->setAnnotationId(annotation.annotationId);
    engine->setVersion(annotation.posType);
    engine->setDrawType(annotation.annotationDrawType);
    const int type = annotation.annotationType;
    // Type 2 stays 2, while 0 or 7 becomes 3. As createScrapData folds in the same way, a type
    // that has been converted once does not change again.
    engine->setType(type == 1 || type == 2 ? type : 3);
    engine->setSpineID(QString::number(annotation.fileIndex));
    engine->setSelectedText(annotation.sentence);
    engine->setColor(annotation.highlightColor);
    engine->setMemo(annotation.memo);
    engine->setStartPos(annotation.startPos);
    engine->setEndPos(annotation.endPos);
    engine->setStartXPath(annotation.xpathStart);
    engine->setEndXPath(annotation.xpathEnd);
    engine->setStartXPathOffset(annotation.xpathOffsetStart);
    engine->setEndXPathOffset(annotation.xpathOffsetEnd);
    return engine;
}

int pagePercent(int pageNo, int totalPageNo)
{
    // Keeps the division below from a zero total, and a negative one from giving a negative
    // percentage.
    if (totalPageNo <= 0)
        return 0;
    // The factor 100.0 moves the sum into floating point; whole-number division of page by total
    // would give 0 for pages before the last. The cast cuts the fraction: page 2 of 3 is 66.67 and
    // gives 66. The result is not capped, so a page past the total gives more than 100.
    return int(pageNo * 100.0 / totalPageNo);
}

std::shared_ptr<CoreBookAnnotation> createScrapData(const JOVePubAnnotation &annotation, const QString &ebookId,
                                                    int totalPageNo)
{
    const int engineType = annotation.Type();
    // Folded before the record is made, because the constructor takes the type and the memo rule
    // below depends on it too.
    const int type = engineType == 1 || engineType == 2 ? engineType : 3;
    auto record = std::make_shared<CoreBookAnnotation>(ebookId, annotation.AnnotationId(), type);
    record->posType = annotation.Version();
    // toInt gives 0 for text that is not a number, so an unreadable spine id ends up as index 0.
    record->fileIndex = annotation.SpineID().toInt();
    record->pagePercent = pagePercent(annotation.pageNo(), totalPageNo);
    // Replaces only a null text, so that the record does not hold a null QString; an empty text
    // from the engine passes through as it is. The colour and the memo are treated alike.
    record->sentence = annotation.SelectedText().isNull() ? QStringLiteral("") : annotation.SelectedText();
    record->annotationDrawType = annotation.drawType();
    record->highlightColor = annotation.Color().isNull() ? QStringLiteral("") : annotation.Color();
    // Tests the folded type, so an engine type of 5 keeps its memo, while types 1 and 2 lose any
    // text they carry. createEpubAnnotation, by contrast, hands the memo over whatever the type.
    record->memo = type == 3 && !annotation.Memo().isNull() ? annotation.Memo() : QStringLiteral("");
    record->startPos = RecordValues::presentText(annotation.StartPos());
    record->endPos = RecordValues::presentText(annotation.EndPos());
    record->xpathStart = RecordValues::presentText(annotation.StartXPath());
    record->xpathEnd = RecordValues::presentText(annotation.EndXPath());
    record->xpathOffsetStart = annotation.startXPathOffset();
    record->xpathOffsetEnd = annotation.endXPathOffset();
    record->pageNo = annotation.pageNo();
    return record;
}

} // namespace EpubRecordConversions
