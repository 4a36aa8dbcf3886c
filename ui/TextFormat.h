#pragma once
// Fills the number places of a string-table text. The texts come from a data file, so they
// never reach printf: each "%d" takes the next number, "%%" gives "%", a "%d" with no number
// left and every other "%" sequence are copied as they stand.
#include <initializer_list>
#include <string>

std::string fillNumbers(const std::string& format, std::initializer_list<int> numbers);
