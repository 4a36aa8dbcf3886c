/*
 * Reads comma-separated tables into rows of text fields and converts fields to numbers on request.
 * Parse loads a file and ParseText takes text directly; both hand over to scan, a
 * character-by-character state machine that fills rows_ and then links every row to the table's
 * header_. A syntax error stops the scan but keeps the rows finished before it, with the message
 * in error_. Because rows point at the header of their own table, each copy or move has to relink
 * them.
 */
#include "gamedata/CSVParser.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"

#include <cctype>
#include <climits>
#include <cstdlib>

namespace CSVParser {

namespace {
const char* const kRowError = "can't return this row (doesn't exist)";
const char* const kValueError = "can't return this value (doesn't exist)";
const char* const kBlankLine = "语法错误：有空行";
const char* const kBadQuote = "语法错误： 转义字符 \" 不能完成转义 或 引号字段结尾引号没有紧贴字段分隔符";
const char* const kLoneCr = "语法错误： 行分隔用了回车 \\r。但未使用回车换行 \\r\\n ";
const char* const kUnclosed = "语法错误： 引号字段未闭合";

// The cast is needed because isspace is undefined for negative char values, which bytes of UTF-8
// text can be.
bool isBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
} // namespace

// Throws Error when the row has no such field, so short rows must be expected by callers.
const std::string& Row::operator[](unsigned field) const {
    if (field >= values_.size()) throw Error(kValueError);
    return values_[field];
}

Csv::Csv(const std::string& path) { Parse(path); }

Csv::Csv(const Csv& o) : rows_(o.rows_), header_(o.header_), error_(o.error_), path_(o.path_) { relinkHeader(); }

Csv::Csv(Csv&& o) noexcept
    : rows_(std::move(o.rows_)), header_(std::move(o.header_)), error_(std::move(o.error_)), path_(std::move(o.path_)) {
    // The moved rows still point at o.header_, which may die before this table does.
    relinkHeader();
}

Csv& Csv::operator=(const Csv& o) {
    if (this != &o) {
        rows_ = o.rows_;
        header_ = o.header_;
        error_ = o.error_;
        path_ = o.path_;
        relinkHeader();
    }
    return *this;
}

Csv& Csv::operator=(Csv&& o) noexcept {
    if (this != &o) {
        rows_ = std::move(o.rows_);
        header_ = std::move(o.header_);
        error_ = std::move(o.error_);
        path_ = std::move(o.path_);
        relinkHeader();
    }
    return *this;
}

// Rows refer to the header of the table that owns them; a copied or moved table must
// point its rows at its own header, never at the source's.
void Csv::relinkHeader() {
    // A row that had no header keeps none.
    for (auto& r : rows_) r.setHeader(r.header() ? &header_ : nullptr);
}

// On failure text is left empty, so the scan yields a table with no rows and no syntax error.
void Csv::Load(const std::string& path, std::string& text) {
    auto* fu = eng::FileUtils::getInstance();
    std::string full = fu->fullPathForFilename(path);
    if (full.empty()) {
        eng::logOnce("csv-missing:" + path, "data table missing: " + path);
        text.clear();
        return;
    }
    std::vector<uint8_t> bytes;
    if (!fu->readWholeFile(full, bytes, kMaxFileBytes)) {
        eng::logOnce("csv-unread:" + path, "data table not read: " + path);
        text.clear();
        return;
    }
    text.assign(bytes.begin(), bytes.end());
}

void Csv::Parse(const std::string& path) {
    path_ = path;
    std::string text;
    Load(path, text);
    scan(text);
    if (!error_.empty()) eng::logWarn(path + ": " + error_ + " (" + std::to_string(rows_.size()) + " rows kept)");
}

// Unlike Parse, this does not log a syntax error; it is only kept in error_. The name serves as
// the path in messages.
void Csv::ParseText(const std::string& text, const std::string& name) {
    path_ = name;
    scan(text);
}

void Csv::scan(const std::string& text) {
    rows_.clear();
    header_.clear();
    error_.clear();

    std::string field;
    std::vector<std::string> row;
    // States: 0 at the start of a row, 1 in a plain field, 2 inside quotes, 3 just after a comma,
    // 4 after a quote seen inside quotes, 5 after a CR, 6 failed. Only CR LF ends a row; a lone LF
    // inside a plain field is kept as text.
    int state = 0;
    bool stoppedEarly = false;

    auto finishField = [&] {
        row.push_back(std::move(field));
        // A moved-from string has unspecified content, so it is cleared before the next field
        // collects characters.
        field.clear();
    };
    auto finishRow = [&] {
        rows_.emplace_back(std::move(row));
        row.clear();
    };
    auto fail = [&](const char* msg) {
        error_ = msg;
        state = 6;
    };

    for (char c : text) {
        // A failure is acted on at the next character: the unfinished row is thrown away and the
        // header step below is skipped, leaving header_ empty.
        if (state == 6) {
            field.clear();
            row.clear();
            stoppedEarly = true;
            break;
        }
        switch (state) {
        case 0:
            if (c == '"') state = 2;
            else if (c == ',') { row.emplace_back(); state = 3; }
            else if (c == '\r' || c == '\n') fail(kBlankLine);
            else { field.push_back(c); state = 1; }
            break;
        case 1:
            if (c == ',') { finishField(); state = 3; }
            else if (c == '\r') { finishField(); state = 5; }
            else field.push_back(c);
            break;
        case 2:
            if (c == '"') state = 4;
            else field.push_back(c);
            break;
        case 3:
            // Two commas in a row enclose an empty field: a,,b gives three fields, the middle one
            // empty.
            if (c == ',') row.emplace_back();
            else if (c == '"') { field.clear(); state = 2; }
            else if (c == '\r') { row.emplace_back(); state = 5; }
            else { field.push_back(c); state = 1; }
            break;
        case 4:
            if (c == ',') { finishField(); state = 3; }
            else if (c == '\r') { finishField(); state = 5; }
            else if (c == '"') { field.push_back('"'); state = 2; }
            else fail(kBadQuote);
            break;
        case 5:
            if (c == '\n') { finishRow(); state = 0; }
            else fail(kLoneCr);
            break;
        default:
            break;
        }
    }

    if (!stoppedEarly) {
        // The text may end without a final CR LF. States 1 and 4 still close their last field, and
        // a trailing comma in state 3 adds an empty one. Ending in state 0 adds no extra row.
        switch (state) {
        case 1:
        case 4:
            finishField();
            finishRow();
            break;
        case 3:
            row.emplace_back();
            finishRow();
            break;
        case 2:
            fail(kUnclosed);
            break;
        case 5:
            // A row closed by a CR that is the last byte is dropped, as the dialect says;
            // say so, since the row silently vanishes otherwise.
            eng::logWarn((path_.empty() ? std::string("<text>") : path_) +
                         ": last row ends in a lone CR and was dropped");
            break;
        default:
            break;
        }
        setHeader();
    }
}

// The header is a copy of row 0, which also stays in rows_; data therefore starts at row 1.
void Csv::setHeader() {
    header_.clear();
    if (!rows_.empty()) header_ = rows_[0].values();
    for (auto& r : rows_) r.setHeader(&header_);
}

Row& Csv::operator[](unsigned row) {
    if (row >= rows_.size()) throw Error(kRowError);
    return rows_[row];
}

const Row& Csv::operator[](unsigned row) const {
    if (row >= rows_.size()) throw Error(kRowError);
    return rows_[row];
}

// Reads the leading integer and ignores what follows: "12abc" gives 12, while text without digits
// gives 0. Values beyond int are held at INT_MIN or INT_MAX.
int Csv::toInt(const std::string& s) {
    size_t i = 0;
    while (i < s.size() && isBlank(s[i])) ++i;
    bool neg = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
    long long v = 0;
    bool any = false;
    for (; i < s.size() && isDigit(s[i]); ++i) {
        any = true;
        // Once v passes INT_MAX + 1, further digits are dropped, so a long digit string cannot
        // overflow long long. The extra 1 lets "-2147483648" come out exactly.
        if (v <= static_cast<long long>(INT_MAX) + 1) v = v * 10 + (s[i] - '0');
    }
    if (!any) return 0;
    if (neg) v = -v;
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

double Csv::toDouble(const std::string& s) {
    // Only the decimal form is a number here (no hex, inf or nan), so the prefix is cut
    // out first and handed to strtod.
    size_t i = 0;
    while (i < s.size() && isBlank(s[i])) ++i;
    size_t start = i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t digits = 0;
    while (i < s.size() && isDigit(s[i])) { ++i; ++digits; }
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && isDigit(s[i])) { ++i; ++digits; }
    }
    if (digits == 0) return 0.0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        // The exponent counts only when a digit follows, so "2e" reads as 2.
        if (j < s.size() && isDigit(s[j])) {
            while (j < s.size() && isDigit(s[j])) ++j;
            i = j;
        }
    }
    std::string num = s.substr(start, i - start);
    return std::strtod(num.c_str(), nullptr);
}

float Csv::toFloat(const std::string& s) { return static_cast<float>(toDouble(s)); }

} // namespace CSVParser
