/*
 * Builds the synthetic folder described in generator.h. makeEmployees draws every employee from a
 * seeded counter-based generator. Each table is then described as a TablePlan of fields, index
 * tags and a makeRow callback that fills a Row for each 1-based record number. The two amount
 * tables share one History description and derive each amount from a hash of what identifies the
 * record. factsOf repeats the placement rules (deletedBefore, hasDeletedAmount,
 * hasOtherYearAmount, histories) without building rows, so its counts must be changed together
 * with the writers. generateFolder runs factsOf before creating anything.
 */
#include "bench/generator.h"

#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "tests/support/tablewriter.h"

namespace bench {
namespace {

using tablewriter::Date;
using tablewriter::FieldPlan;
using tablewriter::Row;
using tablewriter::TablePlan;
using tablewriter::Value;

const std::string kOrganisation = "1500100";
const std::string kYear = "2010";
const std::string kOtherYear = "2009";
const std::string kFortnight = "07";
// Number of fortnight amount columns in each history table, numbered 001 to 024 after the table's
// prefix.
constexpr int kFortnights = 24;
constexpr Date kLastUpdate{2010, 7, 15};

// One deleted employee among this many visible ones; one deleted and one
// other-year amount record for one employee in this many.
constexpr std::uint32_t kDeletedEmployeeEvery = 500;
constexpr std::uint32_t kDeletedAmountEvery = 250;
constexpr std::uint32_t kOtherYearEvery = 300;

// splitmix64: the same numbers on every platform, unlike the standard
// library's distributions.
std::uint64_t mix(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

// Folds the parts in order, so {seed, 1} and {1, seed} give different values. It both seeds the
// employee stream and derives amounts directly.
std::uint64_t hashOf(std::initializer_list<std::uint64_t> parts) {
    std::uint64_t h = 0;
    for (std::uint64_t part : parts) h = mix(h ^ part);
    return h;
}

class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    // Modulo reduction of the next value; n must be above 0.
    std::uint32_t below(std::uint32_t n) { return static_cast<std::uint32_t>(next() % n); }
    // Both ends are inclusive: between(1, 12) adds 1 to below(12), giving 1 to 12.
    int between(int low, int high) { return low + static_cast<int>(below(static_cast<std::uint32_t>(high - low + 1))); }
    template <class T>
    const T& pick(const std::vector<T>& list) { return list[below(static_cast<std::uint32_t>(list.size()))]; }

private:
    // Counter-based: the state only counts up and each output is mix of the count, so one seed
    // always yields one sequence.
    std::uint64_t next() { return mix(state_++); }
    std::uint64_t state_;
};

// UTF-8 text of the Latin-1 range (what the lists below hold) to Windows-1252,
// the tables' code page: U+00A0..U+00FF keep their code as one byte.
std::string cp1252(std::string_view utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        // Only two-byte sequences led by C2 or C3 (U+0080 to U+00FF) are folded. Every other byte,
        // ASCII included, is copied unchanged.
        if ((c == 0xC2 || c == 0xC3) && i + 1 < utf8.size()) {
            const auto next = static_cast<unsigned char>(utf8[++i]);
            // Combines the lead's low two bits with the continuation's low six: C3 89 gives 0xC0 |
            // 0x09 = 0xC9.
            out += static_cast<char>(((c & 0x03) << 6) | (next & 0x3F));
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Converts each item with cp1252, keeping the order. The callers keep the result in function-local
// statics, so each list is converted once.
std::vector<std::string> cp1252List(std::initializer_list<std::string_view> items) {
    std::vector<std::string> list;
    for (std::string_view item : items) list.push_back(cp1252(item));
    return list;
}

const std::vector<std::string>& surnames() {
    static const std::vector<std::string> list = cp1252List({
        "GÓMEZ", "LÓPEZ", "MUÑOZ", "PÉREZ", "SÁNCHEZ", "HERNÁNDEZ", "JUÁREZ", "RAMÍREZ",
        "MARTÍNEZ", "ORTÍZ", "VÁZQUEZ", "NUÑEZ", "DÍAZ", "GARCÍA", "RODRÍGUEZ", "GONZÁLEZ",
        "CRUZ", "MORALES", "REYES", "JIMÉNEZ", "ÁLVAREZ", "CASTILLO", "ROMERO", "FLORES",
        "MENDOZA", "CHÁVEZ", "RUÍZ", "AGUILAR", "GUTIÉRREZ", "VILLASEÑOR Y ARRIÁGA",
        "ESPINOSA DE LOS MONTEROS", "DE LA O.", "ZÚÑIGA", "BECERRA", "NAVA", "ÁVILA", "CEJA",
        "ALBA", "ZAVALA", "PEÑA", "ORDÓÑEZ", "MUÑIZ", "SOLÍS", "MONTAÑO", "BRISEÑO", "NIÑO"});
    return list;
}

const std::vector<std::string>& givenNames() {
    static const std::vector<std::string> list = cp1252List({
        "LUIS ALBERTO", "MARÍA JOSÉ", "J. GUADALUPE", "ANA", "JOSÉ MARÍA", "ROSA",
        "MARÍA DEL CARMEN", "TERESA", "PEDRO", "ELENA", "ELOY", "NORMA", "S. A. N.", "JESÚS",
        "RAÚL", "MÓNICA", "ÁNGEL", "INÉS", "RAMÓN", "SOFÍA", "IVÁN", "NOÉ", "MARTÍN",
        "BEATRIZ", "LUCÍA", "MA. ELENA", "JUAN PABLO", "ÓSCAR", "ANDRÉS", "VERÓNICA"});
    return list;
}

const std::vector<std::string>& categories() {
    static const std::vector<std::string> list = {"A.B 12",  "PROF. TIT. C", "ADMVO 1",
                                                  "ADMVO 2", "DOC. A 3",     "SEC. B",
                                                  "INTEND.", "DIR. GRAL.",   "PROF. ASOC. B"};
    return list;
}

// State codes as a real folder holds them: mostly the institution's own
// state, some others, the last list entry, and codes outside the list.
const std::vector<std::string>& states() {
    // MC appears six times in fourteen, so pick draws it most often. Repetition is the only
    // weighting.
    static const std::vector<std::string> list = {"MC", "MC", "MC", "MC", "MC", "MC", "DF",
                                                  "JC", "NE", "GR", "MN", "HG", "XX", "mc"};
    return list;
}

const std::vector<std::string>& baseCodes() {
    static const std::vector<std::string> list = {"0", "S", "N"};
    return list;
}

// One QVHISEMP record before it is written. The deleted flag makes it a deleted record; key is its
// physical position plus one.
struct Employee {
    bool deleted = false;
    std::string rfc, key, paternal, maternal, given, person, state, category, base, sinSon, sex;
    Date birth, entry;
};

char letter(Random& random) { return static_cast<char>('A' + random.below(26)); }
char letterOrDigit(Random& random) {
    const std::uint32_t n = random.below(36);
    return static_cast<char>(n < 26 ? 'A' + n : '0' + (n - 26));
}

// Keeps the last two digits: 1987 gives "87" and 5 gives "05".
std::string twoDigits(int n) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", n % 100);
    return text;
}

// RFC: four letters, birth date YYMMDD, three characters. The first ten
// characters are unique, so no RFC is the beginning of another.
std::string makeRfc(Random& random, const Date& birth, std::unordered_set<std::string>& taken) {
    // A birth date of 1987-03-09 gives "870309".
    const std::string date = twoDigits(birth.year) + twoDigits(birth.month) + twoDigits(birth.day);
    std::string head;
    // Redraws the four letters until the ten-character head is new in taken, which holds the heads
    // of all employees, deleted ones included. The three trailing characters are added only after
    // that.
    do {
        head = {letter(random), letter(random), letter(random), letter(random)};
        head += date;
    } while (!taken.insert(head).second);
    return head + letterOrDigit(random) + letterOrDigit(random) + letterOrDigit(random);
}

// Person key (CURP): 18 characters from the RFC, sex and state.
std::string makePerson(Random& random, const Employee& e) {
    // 10 RFC characters, 1 for sex, the fixed "MC", 3 letters and 2 digits make 18.
    std::string key = e.rfc.substr(0, 10) + e.sex + "MC";
    for (int i = 0; i < 3; ++i) key += letter(random);
    return key + twoDigits(random.between(0, 99));
}

Employee makeEmployee(Random& random, std::uint32_t physical, bool deleted,
                      std::unordered_set<std::string>& taken) {
    Employee e;
    e.deleted = deleted;
    e.paternal = random.pick(surnames());
    // About one employee in 40 gets an empty maternal surname.
    e.maternal = random.below(40) == 0 ? std::string() : random.pick(surnames());
    e.given = random.pick(givenNames());
    e.sex = random.below(2) == 0 ? "H" : "M";
    // Days stop at 28 so every month gives a valid date.
    e.birth = {random.between(1950, 1994), random.between(1, 12), random.between(1, 28)};
    // About one employee in 100 gets an empty entry date.
    e.entry = random.below(100) == 0 ? Date{}
                                     : Date{random.between(1980, 2010), random.between(1, 12), random.between(1, 28)};
    e.rfc = makeRfc(random, e.birth, taken);
    e.person = makePerson(random, e);
    // Keys follow physical order, deleted records included, so QVHISEMP is written in key order.
    e.key = std::to_string(physical + 1);
    e.state = random.pick(states());
    e.category = random.pick(categories());
    e.base = random.pick(baseCodes());
    e.sinSon = random.below(2) == 0 ? "S" : "N";
    return e;
}

// Deleted employees stand before visible employee i for these i.
bool deletedBefore(std::uint32_t visible, std::uint32_t employees) {
    // slot is min(250, employees / 2), and visible i gets a deleted employee before it when i %
    // 500 == slot. So 5000 employees give i = 250, 750, ..., 4750, ten in all, and 3 employees
    // give slot 1 and one deleted. Since slot is always below employees, every folder has at least
    // one deleted employee.
    const std::uint32_t slot = std::min(kDeletedEmployeeEvery / 2, employees / 2);
    return visible % kDeletedEmployeeEvery == slot;
}

std::vector<Employee> makeEmployees(const FolderPlan& plan) {
    // The stream depends only on the seed, and no other field of the plan but employees is read
    // here, so the amount count never changes the employees.
    Random random(hashOf({plan.seed, 1}));
    std::unordered_set<std::string> taken;
    std::vector<Employee> employees;
    for (std::uint32_t visible = 0; visible < plan.employees; ++visible) {
        if (deletedBefore(visible, plan.employees)) {
            // A deleted employee draws its values from the same stream before visible i does, so
            // visible employees' data depends on where the deleted ones fall.
            employees.push_back(makeEmployee(random, static_cast<std::uint32_t>(employees.size()), true, taken));
        }
        employees.push_back(makeEmployee(random, static_cast<std::uint32_t>(employees.size()), false, taken));
    }
    return employees;
}

// ---- Amount tables ----

enum class AmountKind : std::uint8_t { InScope, Deleted, OtherYear };

struct AmountRow {
    std::uint32_t employee;  // physical index in QVHISEMP
    // Codes 0 to perEmployee - 1 are the visible concepts; a deleted record uses perEmployee.
    std::uint16_t code;      // 0-based concept number
    AmountKind kind;
};

// The two history tables differ only in their names and concept letters.
struct History {
    std::string table;       // QVHISING / QVHISDED
    std::string conceptField;  // CCCVEING / CCCVEDES
    std::string amountPrefix;  // CNING / CNDES
    char conceptLetter;      // P / D
    // Visible records of each employee in this table.
    std::uint32_t perEmployee;
    // Also chooses which visible employees get the deleted and other-year records.
    std::uint64_t salt;      // keeps the two tables' amounts apart
};

std::string conceptCode(const History& h, std::uint32_t number) {
    char text[8];
    // Prints number + 1 with two digits up to 98 and three from 99: 0 gives P01, 98 gives P99 and
    // 99 gives P100, which still fits the four-character concept field.
    std::snprintf(text, sizeof text, number < 99 ? "%c%02u" : "%c%03u", h.conceptLetter, number + 1);
    return text;
}

// Cents of an amount, 0.01 to 49,999.99, from what identifies the record.
std::string amountText(const History& h, const FolderPlan& plan, const AmountRow& row, int fortnight) {
    // The hash modulo 4999999, plus 1, gives 1 to 4999999 cents. Kind is part of the hash, so an
    // other-year record with code 0 gets amounts of its own rather than those of the visible
    // code-0 record.
    const std::uint64_t cents =
        1 + hashOf({plan.seed, h.salt, row.employee, row.code, static_cast<std::uint64_t>(row.kind),
                    static_cast<std::uint64_t>(fortnight)}) % 4999999;
    char text[24];
    // 123456 cents print as 1234.56, and 5 cents as 0.05.
    std::snprintf(text, sizeof text, "%llu.%02llu", static_cast<unsigned long long>(cents / 100),
                  static_cast<unsigned long long>(cents % 100));
    return text;
}

// Visible employee i (0-based) has one deleted, one other-year record.
bool hasDeletedAmount(const History& h, std::uint32_t i) {
    // With salt 17, visible employees 17, 267, 517 and so on get one, so a folder of 17 or fewer
    // employees has none.
    return i % kDeletedAmountEvery == h.salt % kDeletedAmountEvery;
}
bool hasOtherYearAmount(const History& h, std::uint32_t i) {
    // Same rule with period 300: salt 17 picks 17, 317 and so on, and salt 131 picks 131, 431 and
    // so on.
    return i % kOtherYearEvery == h.salt % kOtherYearEvery;
}

// Physical order: QVHISEMP's, each employee's concepts rotated, then the
// employee's deleted and other-year records when it has them.
std::vector<AmountRow> amountRows(const History& h, const std::vector<Employee>& employees) {
    std::vector<AmountRow> rows;
    std::uint32_t visible = 0;
    for (std::uint32_t p = 0; p < employees.size(); ++p) {
        for (std::uint32_t i = 0; i < h.perEmployee; ++i) {
            // Rotation by the physical index: with 3 concepts, employee 1 gets codes 1, 2, 0 and
            // employee 2 gets 2, 0, 1. Deleted employees get these visible records too.
            rows.push_back({p, static_cast<std::uint16_t>((i + p) % h.perEmployee), AmountKind::InScope});
        }
        // Deleted employees get no extra records and do not advance visible, which keeps this
        // count equal to the index i that factsOf loops over.
        if (employees[p].deleted) continue;
        const auto extra = static_cast<std::uint16_t>(h.perEmployee);
        if (hasDeletedAmount(h, visible)) {
            // The code is one past the visible codes, so the deleted record never repeats a
            // visible concept in the scope.
            rows.push_back({p, extra, AmountKind::Deleted});
        }
        if (hasOtherYearAmount(h, visible)) {
            // Code 0 repeats a visible concept, but under the other year.
            rows.push_back({p, 0, AmountKind::OtherYear});
        }
        ++visible;
    }
    return rows;
}

TablePlan historyPlan(const History& h) {
    TablePlan plan;
    plan.lastUpdate = kLastUpdate;
    // The field order here is the order in which writeHistory's makeRow appends values.
    plan.fields.push_back({h.conceptField, 'C', 4, 0});
    for (int f = 1; f <= kFortnights; ++f) {
        char name[16];
        std::snprintf(name, sizeof name, "%s%03d", h.amountPrefix.c_str(), f);
        plan.fields.push_back({name, 'N', 12, 2});
    }
    plan.fields.push_back({"CCRFCEMP", 'C', 13, 0});
    plan.fields.push_back({"CCCVEORG", 'C', 7, 0});
    plan.fields.push_back({"CCANOPRO", 'C', 4, 0});
    plan.fields.push_back({"CCDESCRI", 'C', 30, 0});
    plan.fields.push_back({"CDFECMOD", 'D', 8, 0});
    // Drops the first two characters of the table name to form the tag names.
    const std::string suffix = h.table.substr(2);  // HISING / HISDED
    plan.tags.push_back(tablewriter::tagOn(plan, "Z1" + suffix, h.conceptField));
    plan.tags.push_back(
        tablewriter::tagOn(plan, "Z2" + suffix, "CCCVEORG+CCANOPRO+CCRFCEMP+" + h.conceptField));
    return plan;
}

void writeHistory(const std::filesystem::path& folder, const History& h, const FolderPlan& folderPlan,
                  const std::vector<Employee>& employees) {
    const std::vector<AmountRow> rows = amountRows(h, employees);
    TablePlan plan = historyPlan(h);
    // makeRow indexes rows with recno - 1, so record numbers must run from 1 to rowCount. The
    // lambda captures locals by reference and is only usable while writeHistory runs.
    plan.rowCount = static_cast<std::uint32_t>(rows.size());
    plan.makeRow = [&](std::uint32_t recno, Row& row) {
        const AmountRow& r = rows[recno - 1];
        const std::string code = conceptCode(h, r.code);
        row.values.emplace_back(code);
        for (int f = 1; f <= kFortnights; ++f) row.values.emplace_back(amountText(h, folderPlan, r, f));
        row.values.emplace_back(employees[r.employee].rfc);
        row.values.emplace_back(kOrganisation);
        // Other-year records carry kOtherYear instead of kYear, which puts them outside every
        // scope.
        row.values.emplace_back(r.kind == AmountKind::OtherYear ? kOtherYear : kYear);
        row.values.emplace_back("Concepto " + code);
        row.values.emplace_back(Date{2010, 4, 15});
        row.deleted = r.kind == AmountKind::Deleted;
    };
    tablewriter::writeTable(folder, h.table, plan);
}

// ---- The other tables ----

void writeEmployees(const std::filesystem::path& folder, const std::vector<Employee>& employees) {
    TablePlan plan;
    plan.lastUpdate = kLastUpdate;
    // Eighteen fields. makeRow's value list must keep this order and count.
    plan.fields = {{"CCCVEORG", 'C', 7, 0},  {"CCRFCEMP", 'C', 13, 0}, {"CCCVEEMP", 'C', 8, 0},
                   {"CCAPEPAT", 'C', 40, 0}, {"CCAPEMAT", 'C', 40, 0}, {"CCNOMBRE", 'C', 40, 0},
                   {"CCCVECUR", 'C', 18, 0}, {"CDFECNAC", 'D', 8, 0},  {"CCCVESEX", 'C', 1, 0},
                   {"CCCVEEDO", 'C', 2, 0},  {"CCCATEMP", 'C', 15, 0}, {"CCBASESN", 'C', 1, 0},
                   {"CCSINSON", 'C', 1, 0},  {"CDFECING", 'D', 8, 0},  {"CCSTABAJ", 'C', 1, 0},
                   {"CNSUELDO", 'N', 12, 2}, {"CNQNAPRO", 'C', 2, 0},  {"CNANOPRO", 'C', 4, 0}};
    plan.tags = {tablewriter::tagOn(plan, "Z1HISEMP", "CCRFCEMP"),
                 tablewriter::tagOn(plan, "Z2HISEMP", "CCCVEEMP"),
                 tablewriter::tagOn(plan, "Z3HISEMP", "UPPER(CCNOMBRE)"),
                 tablewriter::tagOn(plan, "Z4HISEMP", "CCAPEPAT+CCAPEMAT+CCNOMBRE")};
    plan.rowCount = static_cast<std::uint32_t>(employees.size());
    plan.makeRow = [&](std::uint32_t recno, Row& row) {
        const Employee& e = employees[recno - 1];
        // CCSTABAJ is "A" for every record, and CNSUELDO gets an empty Value.
        row.values = {kOrganisation, e.rfc,    e.key,   e.paternal, e.maternal, e.given,
                      e.person,      e.birth,  e.sex,   e.state,    e.category, e.base,
                      e.sinSon,      e.entry,  "A",     Value(),    kFortnight, kYear};
        row.deleted = e.deleted;
    };
    tablewriter::writeTable(folder, "QVHISEMP", plan);
}

// One census record per visible employee.
void writeCensus(const std::filesystem::path& folder, const std::vector<Employee>& employees) {
    // Pointers into employees, which must stay unchanged while writeTable runs.
    std::vector<const Employee*> visible;
    for (const Employee& e : employees) {
        if (!e.deleted) visible.push_back(&e);
    }
    TablePlan plan;
    plan.lastUpdate = kLastUpdate;
    plan.fields = {{"CCEMAIL", 'C', 60, 0}, {"CCRFCEMP", 'C', 13, 0}, {"CCEDOCIV", 'C', 1, 0},
                   {"CCMUNRES", 'C', 3, 0}, {"CCCODPOS", 'C', 5, 0},  {"CCEDORES", 'C', 2, 0},
                   {"CCCVEGEM", 'C', 10, 0}, {"CDFECACT", 'D', 8, 0}};
    plan.tags = {tablewriter::tagOn(plan, "Z1CENSO", "CCRFCEMP")};
    plan.rowCount = static_cast<std::uint32_t>(visible.size());
    plan.makeRow = [&](std::uint32_t recno, Row& row) {
        const Employee& e = *visible[recno - 1];
        // Every third record number gets "C", the rest "S".
        row.values = {"empleado" + e.key + "@example.org", e.rfc, recno % 3 == 0 ? "C" : "S", "106",
                      "50100", "MC", e.key, Date{2010, 3, 1}};
    };
    tablewriter::writeTable(folder, "QVCENSO", plan);
}

// The organisation catalogue of the sample folder: the first record in
// Z1CATORG order is the deleted 0000001, then 1500100.
void writeOrganisations(const std::filesystem::path& folder) {
    TablePlan plan;
    plan.lastUpdate = kLastUpdate;
    plan.fields = {{"CCCVEMUN", 'C', 3, 0},  {"CNSTATUS", 'N', 1, 0}, {"CCNOMORG", 'C', 80, 0},
                   {"CCCVEORG", 'C', 10, 0}, {"CCSIGLAS", 'C', 10, 0}};
    plan.tags = {tablewriter::tagOn(plan, "Z1CATORG", "CCCVEORG"),
                 tablewriter::tagOn(plan, "Z2CATORG", "UPPER(CCNOMORG)")};
    // Physically 9900900 comes first and the deleted 0000001 second. Ordered by CCCVEORG as text,
    // 0000001 sorts before 1500100 and 9900900.
    plan.rows = {
        Row{{"106", 1, "Organismo Auxiliar de Pruebas", "9900900", "OAP"}, false},
        Row{{"1", 0, cp1252("Dirección Borrada"), "0000001", "DB"}, true},
        Row{{"7", 1,
             cp1252("Servicios Educativos Integrados al Estado de México - Educación Básica"),
             kOrganisation, "SEIEM"},
            false},
    };
    tablewriter::writeTable(folder, "QVCATORG", plan);
}

void writeInstitution(const std::filesystem::path& folder) {
    TablePlan plan;
    plan.lastUpdate = kLastUpdate;
    plan.fields = {{"CCNOMINS", 'C', 40, 0}, {"CCCODPOS", 'C', 5, 0}, {"CNTELEFO", 'N', 10, 0}};
    plan.rows = {Row{{"Oficinas centrales", "5010", 7222145}, false}};
    tablewriter::writeTable(folder, "QVDATINS", plan);
}

void writeExecutable(const std::filesystem::path& folder) {
    // Truncates any existing file. Only the flush result is checked, and a failed flush throws.
    std::ofstream out(folder / "trubek.exe", std::ios::binary | std::ios::trunc);
    out << "MZ placeholder\r\n";
    if (!out.flush()) throw std::runtime_error("cannot write " + (folder / "trubek.exe").string());
}

std::vector<History> histories(const FolderPlan& plan) {
    // Income takes the larger half: 30 gives 15 and 15, 7 gives 4 income and 3 deductions, and 1
    // gives 1 and 0.
    const std::uint32_t income = (plan.amountsPerEmployee + 1) / 2;
    return {{"QVHISING", "CCCVEING", "CNING", 'P', income, 17},
            {"QVHISDED", "CCCVEDES", "CNDES", 'D', plan.amountsPerEmployee - income, 131}};
}

}  // namespace

FolderFacts factsOf(const FolderPlan& plan) {
    // Checked here, so generateFolder throws before creating the folder.
    if (plan.employees == 0) throw std::invalid_argument("a Dornavi folder needs at least one employee");
    FolderFacts facts;
    facts.visibleEmployees = plan.employees;
    // Applies the same rule as makeEmployees, summed over the visible indexes.
    for (std::uint32_t i = 0; i < plan.employees; ++i) facts.deletedEmployees += deletedBefore(i, plan.employees);
    const std::vector<History> h = histories(plan);
    facts.incomePerEmployee = h[0].perEmployee;
    facts.deductionsPerEmployee = h[1].perEmployee;
    for (const History& history : h) {
        for (std::uint32_t i = 0; i < plan.employees; ++i) {
            facts.deletedAmounts += hasDeletedAmount(history, i);
            facts.otherYearAmounts += hasOtherYearAmount(history, i);
        }
    }
    // The default plan gives 702 * (1 + 5000 * 31) = 108,810,702 bytes.
    facts.payrollBytes = kPayrollRecordBytes *
                         (1 + std::uint64_t{plan.employees} * (1 + plan.amountsPerEmployee));
    return facts;
}

FolderFacts generateFolder(const std::filesystem::path& folder, const FolderPlan& plan) {
    const FolderFacts facts = factsOf(plan);
    std::filesystem::create_directories(folder);
    const std::vector<Employee> employees = makeEmployees(plan);
    writeExecutable(folder);
    writeOrganisations(folder);
    writeInstitution(folder);
    writeEmployees(folder, employees);
    // Both history tables use the same employees vector, so each record's employee index matches a
    // QVHISEMP physical position.
    for (const History& h : histories(plan)) writeHistory(folder, h, plan, employees);
    writeCensus(folder, employees);
    return facts;
}

}  // namespace bench
