#pragma once

#include "JOVePubMenuController.h"

class QToolButton;

// The menu of a new selection: highlight, memo, dictionary, share.
class JOVePubMainMenuController : public JOVePubMenuController {
    Q_OBJECT

public:
    explicit JOVePubMainMenuController(QWidget *parent = nullptr);

    QToolButton *uAddHighlight = nullptr;
    QToolButton *uAddMemo = nullptr;
    QToolButton *uDictionary = nullptr;
    QToolButton *uShare = nullptr;

    // The menu's own actions do nothing; the engine view wires every button.
    void onAddHighlight(QObject * /*sender*/) {}
    void onAddMemo(QObject * /*sender*/) {}
    void onDictionary(QObject * /*sender*/) {}
    void onShare(QObject * /*sender*/) {}
};
