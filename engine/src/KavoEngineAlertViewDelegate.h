#pragma once

#include <QtGlobal>

class QObject;

// Keeps the index of the button an alert was closed with.
class KavoEngineAlertViewDelegate {
public:
    void alertView(QObject * /*alertView*/, qint64 clickedButtonAtIndex) { result = clickedButtonAtIndex; }
    qint64 getResult() const { return result; }

    qint64 result = 0;
};
