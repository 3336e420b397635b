// Records that the core tests share.
#pragma once

#include "passport/record.h"

namespace passport::test {

// The passport of data/550000.txt: an individual technical work whose short description has two
// lines, with the requirements, the public e-mail and the whole collective left empty. It passes
// every check.
TPassport WorkedExample();

} // namespace passport::test
