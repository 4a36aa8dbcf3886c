#pragma once
// Reader for the game's data tables. It accepts exactly one dialect: comma separators,
// double-quote quoting (a doubled quote inside quotes is one quote) and CR LF row ends,
// and stops at the first syntax error, keeping the rows finished before it.
#include <stdexcept>
#include <string>
#include <vector>

namespace CSVParser {

/// Raised for a row or field index that the table does not have.
class Error : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

/// One parsed line: its fields as raw bytes (never decoded).
class Row {
public:
    Row() = default;
    explicit Row(std::vector<std::string> values) : values_(std::move(values)) {}

    /// Field `field`; raises Error("can't return this value (doesn't exist)") past the end.
    const std::string& operator[](unsigned field) const;
    size_t size() const { return values_.size(); }
    const std::vector<std::string>& values() const { return values_; }

    /// Column names of the table this row belongs to (null until the table set them).
    const std::vector<std::string>* header() const { return header_; }
    void setHeader(const std::vector<std::string>* header) { header_ = header; }

private:
    const std::vector<std::string>* header_ = nullptr;
    std::vector<std::string> values_;
};

/// One parsed file. Row 0 is the header line and stays in the row list.
class Csv {
public:
    /// A table file larger than this is refused (the game's tables are a few kilobytes).
    static constexpr size_t kMaxFileBytes = 4u << 20;

    Csv() = default;
    /// Parses the asset `path`; the table is complete on return.
    explicit Csv(const std::string& path);
    Csv(const Csv& other);
    Csv(Csv&& other) noexcept;
    Csv& operator=(const Csv& other);
    Csv& operator=(Csv&& other) noexcept;

    /// Clears the table, loads the asset and scans it.
    void Parse(const std::string& path);
    /// Clears the table and scans bytes held in memory; `name` names them in messages.
    void ParseText(const std::string& text, const std::string& name = std::string());
    /// Bytes of the asset `path` found through the search paths; empty when missing, not a
    /// regular file or larger than kMaxFileBytes.
    static void Load(const std::string& path, std::string& text);
    /// Copies row 0 into the header and points every row at it.
    void setHeader();

    /// Row `row`; raises Error("can't return this row (doesn't exist)") past the end.
    Row& operator[](unsigned row);
    const Row& operator[](unsigned row) const;
    size_t getRowCount() const { return rows_.size(); }
    const std::vector<Row>& rows() const { return rows_; }
    const std::vector<std::string>& getHeader() const { return header_; }
    /// Empty unless the last parse stopped at a syntax error.
    const std::string& getErrorMessage() const { return error_; }

    /// The leading-number rule: leading blanks, optional sign, the longest run of digits;
    /// the rest is ignored; no number gives 0. Values beyond 32 bits saturate.
    static int toInt(const std::string& field);
    /// As toInt with a decimal part and an exponent; read in double, narrowed to float.
    static float toFloat(const std::string& field);
    static double toDouble(const std::string& field);

private:
    void scan(const std::string& text);
    void relinkHeader();

    std::vector<Row> rows_;
    std::vector<std::string> header_;
    std::string error_;
    std::string path_;
};

} // namespace CSVParser
