#pragma once

#include "OrvelKeptReply.h"

// The answer to hiding a purchase. It reads nothing of its own: the caller
// reads the result code from dictionary().
class OrvelResponseHiddenProduct : public OrvelKeptReply {
public:
    using OrvelKeptReply::OrvelKeptReply;
};
