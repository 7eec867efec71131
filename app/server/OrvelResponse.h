#pragma once

#include "OrvelComObject.h"

// Root of the replies. Each reply class reads its own keys from the reply
// dictionary in its own constructor.
class OrvelResponse : public OrvelComObject {
public:
    // True when the result code reads as an integer above 0.
    bool isSuccess() const;

    const QString &resultCode() const { return resultCode_; }
    void setResultCode(const QString &value) { resultCode_ = value; }
    const QString &resultMessage() const { return resultMessage_; }
    void setResultMessage(const QString &value) { resultMessage_ = value; }

    // Takes the platform's result fields: "resultCode" as text (a number
    // becomes its decimal text) and "resultMessage".
    void readResultFields(const QVariantMap &reply);

private:
    QString resultCode_;
    QString resultMessage_;
};
