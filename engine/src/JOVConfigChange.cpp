/*
 * Grades a settings change by the work it causes. The new global settings choose which pair is
 * compared, global or book, and a missing stored counterpart means a full layout.
 */
#include "JOVConfigChange.h"

#include "JOVePubConfig.h"

namespace JOVConfigChange {

namespace {

// The fields that lay pages out differently, then the colours.
Change compare(const JOVePubConfig &stored, const JOVePubConfig &next, bool withGlobalFlag)
{
    // Layout fields are tested before colours, so a new font size together with a new text colour
    // gives Full, while the colour alone gives Colour.
    if ((withGlobalFlag && stored.UseGlobalConfig() != next.UseGlobalConfig()) || stored.Font() != next.Font()
        || stored.FontWeight() != next.FontWeight() || stored.KeepBookStyle() != next.KeepBookStyle()
        || stored.FontSize() != next.FontSize() || stored.LineHeight() != next.LineHeight()
        || stored.TextAlign() != next.TextAlign() || stored.ParagraphIndent() != next.ParagraphIndent()
        || stored.ParagraphMargin() != next.ParagraphMargin() || stored.LeftRightMargin() != next.LeftRightMargin()
        || stored.TopBottomMargin() != next.TopBottomMargin())
        return Change::Full;
    if (stored.BackColor() != next.BackColor() || stored.FontColor() != next.FontColor())
        return Change::Colour;
    return Change::None;
}

} // namespace

Change decide(const std::shared_ptr<JOVePubConfig> &storedBook, const std::shared_ptr<JOVePubConfig> &storedGlobal,
              const JOVePubConfig &newBook, const JOVePubConfig &newGlobal, int pageType, int newPageType)
{
    if (newPageType != pageType)
        return Change::Full;
    // The flag is compared here, so switching the global settings on gives Full even when all
    // other fields match.
    if (newGlobal.UseGlobalConfig())
        return storedGlobal ? compare(*storedGlobal, newGlobal, true) : Change::Full;
    // With global settings off, there must be stored book settings and the new ones must stand for
    // themselves, otherwise there is no pair to compare.
    if (!storedBook || newBook.UseGlobalConfig())
        return Change::Full;
    return compare(*storedBook, newBook, false);
}

} // namespace JOVConfigChange
