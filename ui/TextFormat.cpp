/*
 * Walks the text once from left to right and looks one character ahead at each '%' to choose what
 * goes out.
 */
#include "ui/TextFormat.h"

std::string fillNumbers(const std::string& format, std::initializer_list<int> numbers) {
    std::string out;
    out.reserve(format.size() + 8 * numbers.size());
    const int* next = numbers.begin();
    for (size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (c != '%' || i + 1 == format.size()) {
            out += c;
            continue;
        }
        const char k = format[i + 1];
        if (k == '%') {
            out += '%';
            ++i;
        } else if (k == 'd' && next != numbers.end()) {
            out += std::to_string(*next++);
            ++i;
        } else {
            // Only the '%' goes out here; k follows on the next pass, so "%d/%d" with {3} gives
            // "3/%d".
            out += c;
        }
    }
    return out;
}
