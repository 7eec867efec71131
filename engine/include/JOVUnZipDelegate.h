#pragma once

#include "KavoEngineExport.h"

class JOVUnZip;

// Receives the progress of every extraction in the process (the progress
// travels as a notification that all unzippers observe).
class KAVOENGINE_EXPORT JOVUnZipDelegate {
public:
    virtual ~JOVUnZipDelegate() = default;
    // `step` is 101 for entry progress: `current` of `total` entries done.
    virtual void helper(JOVUnZip * /*unzip*/, int /*current*/, int /*total*/, int /*step*/) {}
};
