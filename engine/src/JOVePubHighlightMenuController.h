/*
 * Gives the highlight menu public pointers to its five buttons, null until the constructor has
 * filled them, so that other code can reach each one.
 */
#pragma once

#include "JOVePubMenuController.h"

class QToolButton;

// The menu of a clicked highlight.
class JOVePubHighlightMenuController : public JOVePubMenuController {
    Q_OBJECT

public:
    explicit JOVePubHighlightMenuController(QWidget *parent = nullptr);

    QToolButton *uAddMemo = nullptr;
    QToolButton *uChangeColor = nullptr;
    QToolButton *uDeleteAnno = nullptr;
    QToolButton *uDictionary = nullptr;
    QToolButton *uShare = nullptr;
};
