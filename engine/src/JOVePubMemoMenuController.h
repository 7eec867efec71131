/*
 * Holds pointers to the buttons of one menu row, each null until assigned, on top of the shared
 * menu base.
 */
#pragma once

#include "JOVePubMenuController.h"

class QToolButton;

// The menu of a clicked memo.
class JOVePubMemoMenuController : public JOVePubMenuController {
    Q_OBJECT

public:
    explicit JOVePubMemoMenuController(QWidget *parent = nullptr);

    QToolButton *uViewMemo = nullptr;
    QToolButton *uChangeColor = nullptr;
    QToolButton *uDeleteAnno = nullptr;
    QToolButton *uDictionary = nullptr;
    QToolButton *uShare = nullptr;
};
