// The least, the middle and the greatest of a benchmark's samples.
#pragma once

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace bench {

struct Spread {
    double min;
    double median;
    double max;
};

inline Spread SpreadOf(std::vector<double> values)
{
    if (values.empty())
        throw std::invalid_argument("no samples");
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    const double median = n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    return {values.front(), median, values.back()};
}

} // namespace bench
