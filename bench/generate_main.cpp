// quendral-bench-gen FOLDER EMPLOYEES AMOUNTS [SEED]: writes a synthetic
// Dornavi folder (see generator.h) and prints what a run over it must give.

#include <charconv>
#include <cstdint>
#include <exception>
#include <iostream>
#include <string_view>

#include "bench/generator.h"

namespace {

// True only when the whole text is one number of Number's type. For FolderPlan's unsigned fields,
// a sign, trailing characters or an out-of-range value all fail.
template <class Number>
bool parse(std::string_view text, Number& out) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

int main(int argc, char** argv) {
    bench::FolderPlan plan;
    // Takes three or four arguments; without SEED the plan keeps its default seed.
    if ((argc != 4 && argc != 5) || !parse(argv[2], plan.employees) ||
        !parse(argv[3], plan.amountsPerEmployee) || (argc == 5 && !parse(argv[4], plan.seed))) {
        std::cerr << "usage: quendral-bench-gen FOLDER EMPLOYEES AMOUNTS [SEED]\n";
        return 2;
    }
    try {
        // Throws for zero employees or a file that cannot be written. The printed counts come from
        // the returned facts, computed from the plan rather than read back from the folder.
        const bench::FolderFacts facts = bench::generateFolder(argv[1], plan);
        std::cout << "employees " << facts.visibleEmployees << " visible, " << facts.deletedEmployees
                  << " deleted\namounts per employee " << facts.incomePerEmployee << " income + "
                  << facts.deductionsPerEmployee << " deductions; " << facts.deletedAmounts
                  << " deleted and " << facts.otherYearAmounts << " other-year records\n"
                  << "payroll file " << facts.payrollBytes << " bytes\n";
    } catch (const std::exception& e) {
        std::cerr << "quendral-bench-gen: " << e.what() << '\n';
        // Exit 1 for a failed generation, distinct from 2 for bad arguments.
        return 1;
    }
    return 0;
}
