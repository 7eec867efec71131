#include "OrvelResponse.h"

#include "TextValue.h"

bool OrvelResponse::isSuccess() const
{
    return TextValue::integerValue(resultCode_) > 0;
}
