#pragma once

#include "JOVePubMenuController.h"

class QToolButton;

// The colour choice: five highlight colours and the red underline.
class JOVePubColorMenuController : public JOVePubMenuController {
    Q_OBJECT

public:
    explicit JOVePubColorMenuController(QWidget *parent = nullptr);

    QToolButton *uYellow = nullptr;
    QToolButton *uGreen = nullptr;
    QToolButton *uBlue = nullptr;
    QToolButton *uPink = nullptr;
    QToolButton *uPurple = nullptr;
    QToolButton *uUnderline = nullptr;
};
