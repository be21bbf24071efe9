/*
 * Expands a printf-like format against a list of typed arguments, copying plain text and reading
 * each '%' as flags, a width and one conversion letter. A running index hands out the arguments in
 * order. A conversion whose argument is missing or of the other type yields an empty piece, which
 * is still padded to the width.
 */
#include "radclone/core/TextFormat.h"

#include <cstdio>

std::string FormatText(const std::string& format, const std::vector<FormatArg>& args) {
    std::string out;
    size_t next = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        char c = format[i];
        // A '%' that is the last character cannot start a conversion and is copied as it stands.
        if (c != '%' || i + 1 >= format.size()) {
            out.push_back(c);
            continue;
        }
        size_t j = i + 1;
        bool left = false, zero = false;
        for (; j < format.size() && (format[j] == '-' || format[j] == '0'); ++j)
            (format[j] == '-' ? left : zero) = true;
        int width = 0;
        // Width digits stop being taken once the width reaches 1000; a digit left over then meets
        // the switch as the conversion letter and is kept by the default case.
        for (; j < format.size() && format[j] >= '0' && format[j] <= '9' && width < 1000; ++j)
            width = width * 10 + (format[j] - '0');
        // A conversion cut off by the end of the format is copied as it stands and ends the scan.
        if (j >= format.size()) {
            out.append(format, i, std::string::npos);
            break;
        }
        char conv = format[j];
        std::string piece;
        const FormatArg* arg = next < args.size() ? &args[next] : nullptr;
        switch (conv) {
            case '%':
                out.push_back('%');
                i = j;
                continue;
            case 's':
                if (arg && std::holds_alternative<std::string>(*arg)) piece = std::get<std::string>(*arg);
                // The argument is used up even when it is not a string, so later conversions still
                // get their own arguments.
                ++next;
                break;
            case 'd':
            case 'X':
            case 'c':
                if (arg && std::holds_alternative<int64_t>(*arg)) {
                    int64_t v = std::get<int64_t>(*arg);
                    char buf[32];
                    if (conv == 'd')
                        std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(v));
                    else if (conv == 'X')
                        std::snprintf(buf, sizeof buf, "%llX", static_cast<unsigned long long>(v));
                    else
                        std::snprintf(buf, sizeof buf, "%c", static_cast<char>(v));
                    piece = buf;
                }
                ++next;
                break;
            default:  // not a conversion we know: keep the text as it stands
                out.append(format, i, j - i + 1);
                i = j;
                continue;
        }
        if (static_cast<int>(piece.size()) < width) {
            // Zeros pad only numeric, right-aligned pieces, and a leading minus stays in front of
            // them: %05d with -42 gives "-0042".
            std::string pad(static_cast<size_t>(width) - piece.size(), zero && !left && conv != 's' ? '0' : ' ');
            if (left)
                piece += pad;
            else if (pad[0] == '0' && !piece.empty() && piece[0] == '-')
                piece = "-" + pad + piece.substr(1);
            else
                piece = pad + piece;
        }
        out += piece;
        i = j;
    }
    return out;
}
