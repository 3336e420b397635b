#include "passport/file.h"
