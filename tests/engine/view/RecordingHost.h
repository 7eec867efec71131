/*
 * Test double that stands in for the engine's host and turns its callbacks into a searchable list
 * of strings. The callbacks shown here all end in record, which appends to events and then runs
 * onEvent, so a test can either inspect the list afterwards or react in the middle of a sequence.
 * Objects that do not fit into text are kept beside the list, as the latest annotation, the latest
 * position and the accumulated search hits. Nothing here clears this state, so a test that reuses
 * a host must reset it itself.
 */
#pragma once

#include "JOVePubAnchor.h"
#include "JOVePubAnnotation.h"
#include "JOVePubSearchItem.h"
#include "JOVePubMacViewDelegate.h"
#include "JOVePubPopupPosition.h"

#include <QStringList>

#include <functional>

// A host that records every callback it implements as "Name" or
// "Name:arg:arg", and may act on each as it arrives.
class RecordingHost : public JOVePubMacViewDelegate {
public:
    // The engine asks for this set through implementedOperations. A test can remove flags to play
    // a host that lacks some callbacks. Recording does not look at the set: a callback that still
    // arrives is logged even when its flag is off.
    Operations implemented = allOperations();
    // Arrival order, oldest first. Booleans are written as 1 or 0, so a failed annotation reads
    // "OnAnnotationCreated:0".
    QStringList events;
    // Called after each callback is recorded.
    std::function<void(const QString &)> onEvent;
    // Shares ownership with the sender and is not a copy, so later changes to the object show
    // here. It is null until a bookmark or annotation callback arrives, and again if one passes
    // null.
    std::shared_ptr<JOVePubAnnotation> lastAnnotation;

    Operations implementedOperations() const override { return implemented; }

    // Needs the whole event text, arguments included: has("OnPageChanged") is false when the log
    // holds "OnPageChanged:3:10". The three methods below match by prefix.
    bool has(const QString &event) const { return events.contains(event); }
    int indexOf(const QString &prefix) const;
    // A short prefix can take in several kinds: "OnPageCalSta" counts both OnPageCalStart and
    // OnPageCalStatus. Add the colon to pin down a callback that has arguments.
    int count(const QString &prefix) const;
    QStringList starting(const QString &prefix) const;

    void OnPrepareContent() override { record(QStringLiteral("OnPrepareContent")); }
    void OnReadyContent(bool success, const QString &message) override
    {
        record(QStringLiteral("OnReadyContent:%1:%2").arg(int(success)).arg(message));
    }
    void OnPageCalStatus(int index, int total) override
    {
        record(QStringLiteral("OnPageCalStatus:%1:%2").arg(index).arg(total));
    }
    void OnPageCalStart() override { record(QStringLiteral("OnPageCalStart")); }
    void OnPageCalEnd(int status, int total) override
    {
        record(QStringLiteral("OnPageCalEnd:%1:%2").arg(status).arg(total));
    }
    void OnPageCantMoved(bool backward) override { record(QStringLiteral("OnPageCantMoved:%1").arg(int(backward))); }
    void OnPageChanged(int page, int total) override
    {
        record(QStringLiteral("OnPageChanged:%1:%2").arg(page).arg(total));
    }
    void OnDualPageChanged(int left, int right, int total) override
    {
        record(QStringLiteral("OnDualPageChanged:%1:%2:%3").arg(left).arg(right).arg(total));
    }
    void OnBookmarkCreated(const std::shared_ptr<JOVePubAnnotation> &bookmark) override;
    void OnBookmarkDeleted(const QString &id) override { record(QStringLiteral("OnBookmarkDeleted:") + id); }
    void OnBookmarkExist(bool exists, const QString &id) override
    {
        record(QStringLiteral("OnBookmarkExist:%1:%2").arg(int(exists)).arg(id));
    }
    void OnAnnotationCreated(bool success, const std::shared_ptr<JOVePubAnnotation> &annotation) override;
    void OnSelectionNothing() override { record(QStringLiteral("OnSelectionNothing")); }
    void OnAnnotationDeleted(const QString &id) override { record(QStringLiteral("OnAnnotationDeleted:") + id); }
    void OnAnnotationInfo(const std::shared_ptr<JOVePubAnnotation> &annotation) override;
    // Menu callbacks; positions are kept as "X,Y,Width,Height,ArrowType".
    void OnMemoMenuSelected(const std::shared_ptr<JOVePubPopupPosition> &position, const QString &text,
                            const QString &color, int drawType) override;
    void OnSearchMenuSelected(const QString &text) override { record(QStringLiteral("OnSearchMenuSelected:") + text); }
    void OnShareFacebookMenuSelected(const QString &text) override
    {
        record(QStringLiteral("OnShareFacebookMenuSelected:") + text);
    }
    void OnShareTwitterMenuSelected(const QString &text) override
    {
        record(QStringLiteral("OnShareTwitterMenuSelected:") + text);
    }
    void OnShareEvernoteMenuSelected(const QString &text) override
    {
        record(QStringLiteral("OnShareEvernoteMenuSelected:") + text);
    }
    void OnHighlightChangeMemoMenuSelected(const QString &id,
                                           const std::shared_ptr<JOVePubPopupPosition> &position) override;
    void OnMemoViewMenuSelected(const QString &id, const std::shared_ptr<JOVePubPopupPosition> &position) override;
    // Set by the three memo menu callbacks before they record, so onEvent can read the position
    // object itself.
    std::shared_ptr<JOVePubPopupPosition> lastPosition;

    void toggleToolbar(bool show) override { record(QStringLiteral("toggleToolbar:%1").arg(int(show))); }
    void OnXPathToCFIError(const QString &id) override { record(QStringLiteral("OnXPathToCFIError:") + id); }
    void OnSelectedImage(const QString &source) override { record(QStringLiteral("OnSelectedImage:") + source); }
    void OnStartBrowseWithLink(const QString &link) override { record(QStringLiteral("OnStartBrowseWithLink:") + link); }
    void OnAnchorFired(const std::shared_ptr<JOVePubAnchor> &anchor) override
    {
        // A null anchor is logged as "none", which keeps it apart from an anchor with an empty id.
        record(QStringLiteral("OnAnchorFired:") + (anchor ? anchor->Id() : QStringLiteral("none")));
    }
    void OnSearchStart() override { record(QStringLiteral("OnSearchStart")); }
    // "OnSearchStatus:index:total:hits" ; the hits are kept in searchHits.
    void OnSearchStatus(int index, int total, const QList<std::shared_ptr<JOVePubSearchItem>> &result) override
    {
        // Hits pile up over successive status calls, while the number in the event counts this
        // call's hits only. Two calls with 2 and 3 hits leave 5 here and log 2 and then 3.
        searchHits.append(result);
        record(QStringLiteral("OnSearchStatus:%1:%2:%3").arg(index).arg(total).arg(result.size()));
    }
    void OnSearchEnd() override { record(QStringLiteral("OnSearchEnd")); }
    QList<std::shared_ptr<JOVePubSearchItem>> searchHits;

private:
    // Single entry point to the log: it appends the event first and then calls onEvent if one is
    // set.
    void record(const QString &event);
};
