#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

// printf-style formatting of overlay formats without trusting them: only %s, %d, %X, %c and %%
// with flags '-' and '0' and a width are understood, each conversion takes the next argument,
// and a missing or mismatched argument prints as nothing instead of reading past the list.
using FormatArg = std::variant<int64_t, std::string>;
std::string FormatText(const std::string& format, const std::vector<FormatArg>& args);
