#pragma once

#include <QString>

// The interface's texts, looked up by key. The tables are the JSON files
// under ":/strings/" (one flat object of key to text each; the application
// may split its texts into several files). A key found in no table gives
// the key itself.
namespace Localized {

QString string(const QString &key);
bool contains(const QString &key);

} // namespace Localized
