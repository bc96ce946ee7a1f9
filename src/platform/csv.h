#pragma once
// The ";"-separated data tables (datau.csv, locale.csv). Rows are split into cells as text;
// Windows line ends are accepted; a quoted cell may hold ';' and doubled quotes.
#include <string>
#include <string_view>
#include <vector>

namespace kv {

using CsvRow = std::vector<std::string>;

std::vector<CsvRow> csv_parse(std::string_view text, char sep = ';');
// Splits one line (no line end) into cells.
CsvRow csv_split_line(std::string_view line, char sep = ';');
// Number of a cell: true and value when the whole trimmed cell is a number.
bool csv_number(std::string_view cell, double& value);
// A number as a message shows it: whole numbers without a point, others in their shortest form.
std::string csv_number_text(double v);

}  // namespace kv
