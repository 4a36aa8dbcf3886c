// Feeds arbitrary bytes to the table reader and checks the invariants every loader
// relies on: no crash, rows only from complete lines, header = row 0 when set, and the
// index errors raised (never undefined behaviour) past the ends.
#include "gamedata/CSVParser.h"
#include "gamedata/GameMath.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    CSVParser::Csv csv;
    csv.ParseText(text);

    size_t bytes = 0;
    for (unsigned r = 0; r < csv.getRowCount(); ++r) {
        const CSVParser::Row& row = csv[r];
        if (row.size() == 0) std::abort(); // every kept row holds at least one field
        for (unsigned f = 0; f < row.size(); ++f) {
            bytes += row[f].size();
            (void)CSVParser::Csv::toInt(row[f]);
            (void)CSVParser::Csv::toFloat(row[f]);
            std::vector<int> list;
            GameMath::splitStrToNum(row[f], '|', list);
            int a = 0, b = 0;
            GameMath::splitStrToNum(row[f], '|', 2, &a, &b);
        }
        try {
            (void)row[static_cast<unsigned>(row.size())];
            std::abort();
        } catch (const CSVParser::Error&) {
        }
        if (row.header() && row.header() != &csv.getHeader()) std::abort();
    }
    if (bytes > size) std::abort(); // fields never hold more than the input
    if (!csv.getHeader().empty() && csv.getHeader() != csv[0].values()) std::abort();
    try {
        (void)csv[static_cast<unsigned>(csv.getRowCount())];
        std::abort();
    } catch (const CSVParser::Error&) {
    }
    // Copies keep their own header link.
    CSVParser::Csv copy = csv;
    for (unsigned r = 0; r < copy.getRowCount(); ++r)
        if (copy[r].header() && copy[r].header() != &copy.getHeader()) std::abort();
    return 0;
}
