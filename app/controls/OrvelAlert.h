#pragma once

#include "SimpleAlertContent.h"

#include <QWidget>

// A simple alert laid over another view: a title, a message and up to three
// drawn buttons. What a press does is connected by the owner.
class OrvelAlert : public QWidget, public SimpleAlertContent {
    Q_OBJECT
public:
    explicit OrvelAlert(QWidget *parent = nullptr);


    // Adds the alert above all of the view's children and centres it.
    void showAlertOnView(QWidget *view);
    void centerView();
    void closeAlert();
};
