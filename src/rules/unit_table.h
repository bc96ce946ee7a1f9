#pragma once
// The unit property table "datau.csv": ';'-separated, columns known by position, line 2 is the
// defaults row. Read once at start; every unit record is filled from memory.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kv {

// Column positions (the key is column 0).
enum UnitCol : int {
    kColKey = 0,
    kColName = 2,
    kColUpgradeLetter = 4,
    kColAttackZoneType = 5,
    kColAttackType = 6,
    kColSpawnAfterDeath = 7,
    kColSpawnInsteadAttack = 8,
    kColProtectTilesNearby = 9,
    kColIsRangedForAmbush = 10,
    kColPreferredPassability = 11,
    kColUnpreferredPassability = 12,
    kColSpawnPreferences = 18,
    kColStopOnUnpreferred = 19,
    kColMoveSpeed = 20,
    kColRoadUser = 21,
    kColBoss = 22,
    kColCanPush = 23,
    kColNonPushable = 24,
    kColNoLosAttack = 25,
    kColMultiAttack = 26,
    kColAttackBack = 27,
    kColAttackBackInfinite = 28,
    kColDeathAfterAttack = 29,
    kColAdvanceAfterAttack = 30,
    kColSuperAdvance = 31,
    kColAttackFromPreferred = 32,
    kColAttackToPreferred = 33,
    kColNoAttackAfterMove = 34,
    kColPoison1InsteadHurt = 35,
    kColPoison2InsteadHurt = 36,
    kColWeakenInsteadHurt = 37,
    kColPushInsteadHurt = 38,
    kColCharmInsteadHurt = 39,
    kColForestVision = 40,
    kColDeployOutsideZone = 41,
    kColMagicArmor = 42,
    kColExtraHp = 43,
    kColCantBeTargeted = 44,
    kColVigilant = 45,
    kColWeightModifier = 46,
    kColWeightSecretModifier = 47,
    kColNotReturnable = 48,
    kColGiveFeatSpd1 = 49,
    kColGiveFeatSpd2 = 50,
    kColGiveFeatShield = 51,
    kColGiveFeatNolos = 52,
    kColGiveFeatVigilance = 53,
    kColGiveFeatRevenge = 54,
    kColGiveFeatForestVision = 55,
    kColManaForFrag = 56,
    kColSparkForFrag = 57,
    kColManaForKill = 58,
    kColSparkForKill = 59,
    kColManacost = 60,
    kColExpForKill = 61,
    kColGoldExpPrizeChance = 62,
    kColJumpWeight = 63,
    kColJumpHeight = 64,
    kColAttackEveryone = 65,
    kColGoldPrice = 66,
};
constexpr int kUnitColumns = 67;  // the header must have at least this many cells
constexpr int kDefaultsLine = 2;

// Whether the loader reads a column as a number (10 to 12 and 18 to 66).
bool unit_col_is_number(int col);
// The range a count column must lie in for the table to load (its lowest and highest value),
// or nothing for a column without one.
std::optional<std::pair<double, double>> unit_count_range(int col);
// How the table is read, shared with its start-up check: cells split on ';' (no quoting), and
// the lines up to the first empty one (a leading byte-order mark and "\r\n" line ends taken).
std::vector<std::string> unit_table_split_cells(std::string_view line);
std::vector<std::string_view> unit_table_lines(std::string_view text);

class UnitPropertyTable {
    struct Line;

  public:
    // One code's values, looked up once: a record reads every column of it.
    class Row {
      public:
        double num(int col) const;
        std::string text(int col) const;

      private:
        friend class UnitPropertyTable;
        const UnitPropertyTable* table_ = nullptr;
        const Line* row_ = nullptr;  // null: the code has no row
    };
    Row row(std::string_view code) const;

    // Reads the table from the file's text; `file_name` names it in messages. On failure the
    // table is left empty and the message says what is wrong; the game must not go on.
    // Numeric cells that are not numbers are logged and fall back to the defaults row.
    std::optional<std::string> load_text(std::string_view text, std::string_view file_name);
    std::optional<std::string> load_file(const std::string& path);  // error when unreadable

    bool loaded() const { return !lines_.empty(); }
    void clear();

    // The number in the code's row and that column; the defaults row's number when the code
    // has no row or the cell is empty or not a number. 0 when nothing is loaded or the column
    // is not read.
    double prop(std::string_view code, int col) const;
    // The same for text.
    std::string prop_string(std::string_view code, int col) const;

    bool has_row(std::string_view code) const { return keys_.count(std::string(code)) != 0; }
    int line_count() const { return static_cast<int>(lines_.size()); }  // H
    int column_count() const { return width_; }                         // W
    // Keys with a row, in file order of their winning line.
    std::vector<std::string> keys() const;

  private:
    struct Line {
        std::vector<std::string> cells;           // exactly W cells
        std::vector<std::optional<double>> nums;  // parsed numeric cells, nullopt if empty/bad
    };
    const Line* row_of(std::string_view code) const;
    // What is wrong with the summon chains: a loop (naming its codes) or a build too large.
    std::optional<std::string> check_summon_chains() const;

    std::vector<Line> lines_;                    // unit_data, by line
    std::unordered_map<std::string, int> keys_;  // unit_keys
    int width_ = 0;
};

// The program-wide table, read by unit_prop and the kinds.
UnitPropertyTable& unit_table();

// Reads data_path("datau.csv") into unit_table(). Returns the error message (naming the file)
// when the table cannot be used; the shell shows it and stops.
std::optional<std::string> init_units_properties();

double unit_prop(std::string_view code, int col);
std::string unit_prop_string(std::string_view code, int col);

}  // namespace kv
