/*
 * Splits separator-delimited text into rows of cells and converts between cells and numbers. Both
 * csv_parse and csv_split_line go through read_row, which moves the caller's position forward, so
 * the next call starts right after the previous row. Cells come out as strings, and csv_number is
 * strict about which of them count as numbers.
 */
#include "platform/csv.h"

#include <charconv>
#include <cmath>

namespace kv {
namespace {

// Whether a quoted cell opening at text[open] is closed somewhere; an unclosed quote is taken
// as a plain character so it cannot swallow the rest of the table.
bool quote_closes(std::string_view text, std::size_t open) {
    for (std::size_t i = open + 1; i < text.size(); ++i) {
        if (text[i] != '"') continue;
        // A doubled quote stands for one quote inside the cell, so both characters are skipped: in
        // "a""b" only the last quote closes.
        if (i + 1 < text.size() && text[i + 1] == '"') {
            ++i;
            continue;
        }
        return true;
    }
    return false;
}

// Reads one row starting at pos; stops after its line end. A quoted cell may span lines.
CsvRow read_row(std::string_view text, std::size_t& pos, char sep) {
    CsvRow row;
    std::string cell;
    bool at_cell_start = true;
    while (pos < text.size()) {
        const char c = text[pos];
        // A quote opens a quoted cell only as its first character; in 5"x it is plain text.
        if (at_cell_start && c == '"' && quote_closes(text, pos)) {
            ++pos;
            while (pos < text.size()) {
                if (text[pos] == '"') {
                    if (pos + 1 < text.size() && text[pos + 1] == '"') {
                        cell += '"';
                        pos += 2;
                        continue;
                    }
                    ++pos;
                    break;
                }
                cell += text[pos++];
            }
            // Text after the closing quote still joins the cell: "ab"cd gives abcd.
            at_cell_start = false;
            continue;
        }
        at_cell_start = false;
        if (c == sep) {
            row.push_back(std::move(cell));
            // A moved-from string has unspecified contents, so it is cleared before reuse.
            cell.clear();
            at_cell_start = true;
            ++pos;
            continue;
        }
        // A carriage return with no line feed after it stays in the cell.
        if (c == '\n' || (c == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n')) {
            pos += c == '\r' ? 2 : 1;
            row.push_back(std::move(cell));
            return row;
        }
        cell += c;
        ++pos;
    }
    // The end of the text closes the last cell, even an empty one: a, gives two cells.
    row.push_back(std::move(cell));
    return row;
}

}  // namespace

std::vector<CsvRow> csv_parse(std::string_view text, char sep) {
    std::vector<CsvRow> rows;
    // Left in place, the UTF-8 byte order mark would become part of the first cell.
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::size_t pos = 0;
    while (pos < text.size()) {
        // Blank lines carry no row.
        if (text[pos] == '\n') {
            ++pos;
            continue;
        }
        if (text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') {
            pos += 2;
            continue;
        }
        rows.push_back(read_row(text, pos, sep));
    }
    return rows;
}

CsvRow csv_split_line(std::string_view line, char sep) {
    std::size_t pos = 0;
    // An empty line gives one empty cell, and anything past the first line end is ignored.
    return read_row(line, pos, sep);
}

bool csv_number(std::string_view cell, double& value) {
    const char* ws = " \t\r\n";
    const auto b = cell.find_first_not_of(ws);
    // value is written only on success, so a caller's default survives a false.
    if (b == std::string_view::npos) return false;
    cell = cell.substr(b, cell.find_last_not_of(ws) - b + 1);
    bool neg = false;
    // The sign is taken off by hand because from_chars rejects a leading plus; a second sign then
    // fails as a non-digit.
    if (cell.front() == '+' || cell.front() == '-') {
        neg = cell.front() == '-';
        cell.remove_prefix(1);
    }
    // Only digits with at most one '.': no exponents, no "nan", no "inf", no hex.
    std::size_t digits = 0, dots = 0;
    for (char c : cell) {
        if (c >= '0' && c <= '9')
            ++digits;
        else if (c == '.')
            ++dots;
        else
            return false;
    }
    // Refuses a lone sign or point, while .5 and 5. pass.
    if (digits == 0 || dots > 1) return false;
    double v = 0;
    const auto [ptr, ec] = std::from_chars(cell.data(), cell.data() + cell.size(), v);
    if (ec != std::errc() || ptr != cell.data() + cell.size()) return false;
    if (!std::isfinite(v)) return false;
    value = neg ? -v : v;
    return true;
}

std::string csv_number_text(double v) {
    // Whole numbers print without a point, 3.0 as 3; the bound keeps the cast within long long.
    if (v == std::trunc(v) && std::fabs(v) < 1e15) return std::to_string(static_cast<long long>(v));
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::string("?");
}

}  // namespace kv
