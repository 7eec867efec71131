#pragma once

#include <memory>

class JOVePubConfig;

// What a change of reading settings needs: nothing, new colours only, or a
// new layout. Floats compare exactly.
namespace JOVConfigChange {

enum class Change { None, Colour, Full };

// `storedBook` may be null (the book has no settings yet).
Change decide(const std::shared_ptr<JOVePubConfig> &storedBook, const std::shared_ptr<JOVePubConfig> &storedGlobal,
              const JOVePubConfig &newBook, const JOVePubConfig &newGlobal, int pageType, int newPageType);

} // namespace JOVConfigChange
