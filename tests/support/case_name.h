// Names each case of a parameterised test after the case's `name` member.
#pragma once

#include <gtest/gtest.h>
#include <string>

namespace passport::testing {

struct CaseName {
    template <class Case> std::string operator()(const ::testing::TestParamInfo<Case>& param) const
    {
        return param.param.name;
    }
};

} // namespace passport::testing
