/*
 * Declares a menu whose three button pointers are null until the constructor fills them, for
 * callers to use directly.
 */
#pragma once

#include "JOVePubMenuController.h"

class QToolButton;

// The share targets of a text.
class JOVePubShareMenuController : public JOVePubMenuController {
    Q_OBJECT

public:
    explicit JOVePubShareMenuController(QWidget *parent = nullptr);

    QToolButton *uTwitter = nullptr;
    QToolButton *uFacebook = nullptr;
    QToolButton *uEvernote = nullptr;
};
