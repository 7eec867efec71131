/*
 * Holds all five values of a hit as text, the page included, so numeric ordering needs a
 * conversion first.
 */
#pragma once

#include "KavoEngineExport.h"

#include "JOVProperty.h"

#include <QString>

// One hit of an in-book search.
class KAVOENGINE_EXPORT JOVePubSearchItem {
    JOV_PROPERTY(QString, StartNo, setStartNo)
    JOV_PROPERTY(QString, EndNo, setEndNo)
    JOV_PROPERTY(QString, SpineID, setSpineID)
    JOV_PROPERTY(QString, PageNo, setPageNo)
    JOV_PROPERTY(QString, Text, setText)
};
