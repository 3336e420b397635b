// What an entry of a folder is, in words, when it is not a passport file that can be read.
#pragma once

#include "tools/collect/folders.h"

#include <string>

namespace passport::collect {

// "это именованный канал (FIFO), а не файл", "это символическая ссылка, которая никуда не
// ведёт", ... for an entry of `type`. Only a symbolic link is looked at further, to tell where it
// leads (`error` when that could not be told).
std::string NotAFileText(EntryType type, LinkTarget target = LinkTarget::Unknown,
                         SystemError error = {});

// The same for the entry `name` in `folder`, which is of `type`.
std::string NotAFileText(const Handle& folder, const std::string& name, EntryType type);

} // namespace passport::collect
