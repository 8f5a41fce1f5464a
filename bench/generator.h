#pragma once
// Synthetic Dornavi folders for benchmarks and end-to-end checks: the six
// source tables with the structures and tags the Dornavi module keeps (the
// same as the sample folder), trubek.exe, and data made from a seed, so that
// one seed and one size always give the same bytes.
//
// Organisation 1500100, year 2010, fortnight 07. Every visible employee has
// a 13-character RFC (no RFC is the beginning of another, so each scoped walk
// holds that employee's records only) and exactly the asked number of visible
// amount records of that organisation and year, all above zero in every
// fortnight: the income ones first in QVHISING, the rest in QVHISDED. Besides
// them the tables hold what a real folder has and a run must pass over:
//  - deleted employees, spread through QVHISEMP, with visible amount records;
//  - deleted amount records with positive amounts inside employees' scopes;
//  - amount records of another year, outside every scope;
//  - names with Windows-1252 accents, periods and inner blanks; duplicate
//    names (equal Z4HISEMP keys).
// Physical orders differ from the index orders: QVHISEMP is in employee-key
// order, the amount tables follow QVHISEMP's physical order with each
// employee's concepts rotated, so a run in surname order jumps through them.

#include <cstdint>
#include <filesystem>

namespace bench {

struct FolderPlan {
    std::uint32_t employees = 5000;          // visible employees
    std::uint32_t amountsPerEmployee = 30;   // visible amount records of each
    std::uint64_t seed = 20100707;
};

// What a run over the folder must produce and pass over.
struct FolderFacts {
    std::uint32_t visibleEmployees = 0;
    std::uint32_t deletedEmployees = 0;
    std::uint32_t incomePerEmployee = 0;     // QVHISING records of each visible employee
    std::uint32_t deductionsPerEmployee = 0; // QVHISDED records of each
    std::uint32_t deletedAmounts = 0;        // deleted records inside some employee's scope
    std::uint32_t otherYearAmounts = 0;      // records outside every scope
    // Size of the payroll file of a complete run: a header record, and per
    // visible employee one employee record and one amount record per amount.
    std::uint64_t payrollBytes = 0;
};

// Writes the folder (created when missing; the seven files are replaced).
// Throws std::invalid_argument for no employees, std::runtime_error when a
// file cannot be written.
FolderFacts generateFolder(const std::filesystem::path& folder, const FolderPlan& plan);

// The facts of a folder generateFolder would write, without writing it.
FolderFacts factsOf(const FolderPlan& plan);

// Bytes of one payroll record: 700 characters and CR LF.
inline constexpr std::uint64_t kPayrollRecordBytes = 702;

}  // namespace bench
