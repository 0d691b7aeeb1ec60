// registry.txt of the device root, as every program of the device shares it. Reads take the
// file as it stands (re-parsed only when its text changed); changes go through a locked
// rewrite, so programs writing different values at once keep each other's.
#pragma once

#include "registry_data.h"

#include <functional>

namespace hu::registry {

// Runs `look` on the current registry; its result is returned.
LONG Read(const std::function<LONG(const Data&)>& look);
// Runs `change` on the current registry under the file's lock; when it returns ERROR_SUCCESS
// and sets `changed`, the file is rewritten (a failed rewrite returns ERROR_ACCESS_DENIED).
LONG Update(const std::function<LONG(Data&, bool& changed)>& change);

}  // namespace hu::registry
