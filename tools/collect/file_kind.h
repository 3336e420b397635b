// What an entry of a folder is, in words, when it is not a passport file that can be read.
#pragma once

#include <string>
#include <sys/types.h>

namespace passport::collect {

// "это именованный канал (FIFO), а не файл", "это символическая ссылка, которая никуда не
// ведёт", ... for an entry of type `mode` under `name` in the open folder `folder` (AT_FDCWD for
// the current one). Only a symbolic link is looked at further, to tell where it leads.
std::string NotAFileText(int folder, const char* name, mode_t mode);

} // namespace passport::collect
