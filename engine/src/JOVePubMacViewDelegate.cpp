/*
 * Turns a list of operations into a set of flags and answers from such a set whether a host
 * implements an operation. An operation's numeric value is both its flag position and its index in
 * the name table.
 */
#include "JOVePubMacViewDelegate.h"

JOVePubMacViewDelegate::Operations JOVePubMacViewDelegate::operations(std::initializer_list<Operation> list)
{
    Operations set;
    for (Operation operation : list)
        set.set(std::size_t(operation));
    return set;
}

bool JOVePubMacViewDelegate::respondsTo(Operation operation) const
{
    // The set is asked for anew at each call, so the answer follows what implementedOperations()
    // returns then.
    return implementedOperations().test(std::size_t(operation));
}

const char *JOVePubMacViewDelegate::operationName(Operation operation)
{
    // Entries must follow the order of the enumeration's values: value 2 gives "OnPageCalStatus".
    // One entry too few still compiles and leaves a null pointer at the end; one too many does not
    // compile.
    static const char *const names[OperationCount] = {
        "OnPrepareContent",
        "OnReadyContent",
        "OnPageCalStatus",
        "OnPageCalStart",
        "OnPageCalEnd",
        "OnPageCantMoved",
        "OnPageChanged",
        "OnDualPageChanged",
        "showToolbar",
        "toggleToolbar",
        "OnBookmarkCreated",
        "OnBookmarkDeleted",
        "OnBookmarkExist",
        "OnAnnotationInfo",
        "OnAnnotationCreated",
        "OnAnnotationDeleted",
        "OnMemoMenuSelected",
        "OnSearchMenuSelected",
        "OnShareFacebookMenuSelected",
        "OnShareTwitterMenuSelected",
        "OnShareEvernoteMenuSelected",
        "OnHighlightChangeMemoMenuSelected",
        "OnMemoViewMenuSelected",
        "OnSelectedImage",
        "OnSearchStart",
        "OnSearchStatus",
        "OnSearchEnd",
        "OnTTSMenuSelected",
        "OnTTSEnd",
        "OnSentenceForTTS",
        "OnXPathToCFIError",
        "OnAnchorFired",
        "OnStartBrowseWithLink",
        "OnSelectionNothing",
    };
    return names[std::size_t(operation)];
}
