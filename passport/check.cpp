#include "passport/check.h"
