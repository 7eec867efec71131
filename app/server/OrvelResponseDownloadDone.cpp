/*
 * Reads only the result fields out of the reply.
 */
#include "OrvelResponseDownloadDone.h"

OrvelResponseDownloadDone::OrvelResponseDownloadDone(const QVariantMap &reply)
{
    readResultFields(reply);
}
