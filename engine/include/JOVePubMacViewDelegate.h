#pragma once

#include "KavoEngineExport.h"

#include "JOVePubAnchor.h"
#include "JOVePubAnnotation.h"
#include "JOVePubPopupPosition.h"
#include "JOVePubSearchItem.h"

#include <QList>
#include <QString>

#include <bitset>
#include <initializer_list>
#include <memory>

// The engine view's callbacks to its host. A callback is sent only when the
// host reports that it implements it (implementedOperations()); since some
// engine steps depend on that (input is blocked before OnPrepareContent only
// for a host that takes it), a host lists exactly the operations it
// overrides. Callbacks arrive synchronously on the GUI thread from inside
// the engine's own processing; a host may call the engine from them.
class KAVOENGINE_EXPORT JOVePubMacViewDelegate {
public:
    enum class Operation {
        OnPrepareContent,
        OnReadyContent,
        OnPageCalStatus,
        OnPageCalStart,
        OnPageCalEnd,
        OnPageCantMoved,
        OnPageChanged,
        OnDualPageChanged,
        showToolbar,
        toggleToolbar,
        OnBookmarkCreated,
        OnBookmarkDeleted,
        OnBookmarkExist,
        OnAnnotationInfo,
        OnAnnotationCreated,
        OnAnnotationDeleted,
        OnMemoMenuSelected,
        OnSearchMenuSelected,
        OnShareFacebookMenuSelected,
        OnShareTwitterMenuSelected,
        OnShareEvernoteMenuSelected,
        OnHighlightChangeMemoMenuSelected,
        OnMemoViewMenuSelected,
        OnSelectedImage,
        OnSearchStart,
        OnSearchStatus,
        OnSearchEnd,
        OnTTSMenuSelected,
        OnTTSEnd,
        OnSentenceForTTS,
        OnXPathToCFIError,
        OnAnchorFired,
        OnStartBrowseWithLink,
        OnSelectionNothing,
    };
    static constexpr int OperationCount = 34;
    using Operations = std::bitset<OperationCount>;

    static Operations operations(std::initializer_list<Operation> list);
    static Operations allOperations() { return Operations().set(); }
    // The operation's name as traced before it is sent ("OnPageCalEnd").
    static const char *operationName(Operation operation);

    virtual ~JOVePubMacViewDelegate() = default;

    // The operations this host implements; the engine sends no others.
    virtual Operations implementedOperations() const = 0;
    bool respondsTo(Operation operation) const;

    // The engine starts to (re)load the shown content.
    virtual void OnPrepareContent() {}
    // The first page is shown (true, ""), or the book cannot be parsed (false, reason).
    virtual void OnReadyContent(bool /*success*/, const QString &/*message*/) {}
    // Counting starts on spine item `index` (from 0) of `total`.
    virtual void OnPageCalStatus(int /*index*/, int /*total*/) {}
    virtual void OnPageCalStart() {}
    // Counting ended or cached counts were applied; `status` is always 1.
    virtual void OnPageCalEnd(int /*status*/, int /*total*/) {}
    // A page turn cannot move: true backwards (at the start), false forwards.
    virtual void OnPageCantMoved(bool /*backward*/) {}
    virtual void OnPageChanged(int /*page*/, int /*total*/) {}
    // A spread; 0 stands for a side without a page.
    virtual void OnDualPageChanged(int /*leftPage*/, int /*rightpage*/, int /*total*/) {}
    virtual void showToolbar(bool /*show*/, bool /*withAnimation*/) {}
    virtual void toggleToolbar(bool /*show*/) {}
    virtual void OnBookmarkCreated(const std::shared_ptr<JOVePubAnnotation> &/*bookmark*/) {}
    virtual void OnBookmarkDeleted(const QString &/*annotationId*/) {}
    // Whether a bookmark lies on the shown page(s), and its id (null when none).
    virtual void OnBookmarkExist(bool /*exists*/, const QString &/*AnnotationId*/) {}
    virtual void OnAnnotationInfo(const std::shared_ptr<JOVePubAnnotation> &/*annotation*/) {}
    // The annotation was made (true, it), or the page cannot draw it (false, null).
    virtual void OnAnnotationCreated(bool /*success*/, const std::shared_ptr<JOVePubAnnotation> &/*annotation*/) {}
    virtual void OnAnnotationDeleted(const QString &/*annotationId*/) {}
    virtual void OnMemoMenuSelected(const std::shared_ptr<JOVePubPopupPosition> &/*position*/, const QString &/*text*/,
                                    const QString &/*color*/, int /*drawType*/) {}
    virtual void OnSearchMenuSelected(const QString &/*text*/) {}
    virtual void OnShareFacebookMenuSelected(const QString &/*text*/) {}
    virtual void OnShareTwitterMenuSelected(const QString &/*text*/) {}
    virtual void OnShareEvernoteMenuSelected(const QString &/*text*/) {}
    virtual void OnHighlightChangeMemoMenuSelected(const QString &/*annotationId*/,
                                                   const std::shared_ptr<JOVePubPopupPosition> &/*pos*/) {}
    virtual void OnMemoViewMenuSelected(const QString &/*annotationId*/, const std::shared_ptr<JOVePubPopupPosition> &/*pos*/) {}
    // An image in the page was clicked; its source.
    virtual void OnSelectedImage(const QString &/*source*/) {}
    virtual void OnSearchStart() {}
    // Spine item `index` (from 1) of `total` was searched, with its hits.
    virtual void OnSearchStatus(int /*index*/, int /*total*/, const QList<std::shared_ptr<JOVePubSearchItem>> &/*result*/) {}
    virtual void OnSearchEnd() {}
    virtual void OnTTSMenuSelected(int /*x*/, int /*y*/, int /*width*/, int /*height*/, const QString &/*startPos*/,
                                   const QString &/*EndPos*/, const QString &/*text*/) {}
    virtual void OnTTSEnd() {}
    virtual void OnSentenceForTTS(const QString &/*sentence*/) {}
    // An annotation id, or "lastreadpos-failed" for the opening position.
    virtual void OnXPathToCFIError(const QString &/*failed*/) {}
    virtual void OnAnchorFired(const std::shared_ptr<JOVePubAnchor> &/*anchor*/) {}
    // An http, https or mailto link was clicked in the page.
    virtual void OnStartBrowseWithLink(const QString &/*link*/) {}
    virtual void OnSelectionNothing() {}
};
