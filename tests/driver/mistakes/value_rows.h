// Rows of the mistakes' table: see mistake.h.
#pragma once

#include <vector>

#include "tests/driver/mistakes/mistake.h"

namespace mistakes {

inline const std::vector<Mistake> kValueRows = {};

}  // namespace mistakes
