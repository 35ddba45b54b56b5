#pragma once
// Names of parameterised cases: readable and the same in every run. GoogleTest's default is the
// index, and ctest's listing would otherwise show the parameter's raw bytes (addresses among them).
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

namespace testing_support {

// Letters, digits and '_' only, as GoogleTest requires; never empty.
inline std::string CaseIdentifier(std::string_view text) {
    std::string name;
    for (char c : text)
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name.empty() ? std::string("_") : name;
}

// After the case's `name` field.
struct CaseName {
    template <class P>
    std::string operator()(const testing::TestParamInfo<P>& info) const {
        return CaseIdentifier(info.param.name);
    }
};

}  // namespace testing_support
