// Where a writer puts the bytes of a table as it makes them, in order.
#pragma once

#include <functional>
#include <string_view>

namespace sheet {

using ByteSink = std::function<void(std::string_view bytes)>;

} // namespace sheet
