// Index keys: encodings and tags on field expressions.

#include <bit>
#include <cstdlib>
#include <stdexcept>

#include "tests/support/tablewriter.h"
#include "tests/support/writer_detail.h"

namespace tablewriter {
namespace {

// One operand of a key expression: a field, raised by UPPER() or not.
struct Term {
    std::size_t field;
    bool upper;
};

// Strips only spaces, not tabs or other blanks.
std::string_view trim(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && upperAscii(text.substr(0, prefix.size())) == prefix;
}

// A term is a field name, optionally wrapped as UPPER(name) in any letter case, since only the
// first six characters are upper-cased for the check. For upper( Name ) the substring drops the
// six-character prefix and the closing parenthesis, and trimming leaves Name. Field lookup ignores
// ASCII case, and an unknown name throws.
Term parseTerm(const std::vector<FieldPlan>& fields, std::string_view text) {
    text = trim(text);
    Term term{0, false};
    if (startsWithNoCase(text, "UPPER(") && text.back() == ')') {
        term.upper = true;
        text = trim(text.substr(6, text.size() - 7));
    }
    const std::optional<std::size_t> field = detail::findField(fields, text);
    if (!field) throw std::invalid_argument("no field named " + std::string(text) + " in a key expression");
    term.field = *field;
    return term;
}

std::vector<Term> parseExpression(const std::vector<FieldPlan>& fields, std::string_view expression) {
    std::vector<Term> terms;
    std::size_t start = 0;
    // Splits at each '+'. When no plus is left, plus is npos and substr takes the rest, so the
    // last piece is parsed before the return; at least one term is always produced.
    for (std::size_t plus = expression.find('+'); ; plus = expression.find('+', start)) {
        terms.push_back(parseTerm(fields, expression.substr(start, plus - start)));
        if (plus == std::string_view::npos) return terms;
        start = plus + 1;
    }
}

// Julian day number of a Gregorian date (Fliegel and Van Flandern).
long julianDay(int year, int month, int day) {
    // Integer division does the work: a is 1 for January and February and 0 otherwise, so the year
    // is counted from March and its leap day falls at the end; m counts months from March.
    const long a = (14 - month) / 12;
    const long y = year + 4800 - a;
    const long m = month + 12 * a - 3;
    return day + (153 * m + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045;
}

TagPlan namedTag(std::string name, std::string expression) {
    TagPlan tag;
    tag.name = std::move(name);
    tag.expression = std::move(expression);
    return tag;
}

TagPlan binaryTag(std::string name, std::string expression, const FieldPlan& field, std::size_t index) {
    // Binary keys have fixed widths: 8 bytes for numbers and dates, 1 for logicals.
    TagPlan tag = namedTag(std::move(name), std::move(expression));
    if (field.type == 'N' || field.type == 'F') {
        tag.type = KeyType::Numeric;
        tag.key = [index](const Record& r) { return numericKey(numericValue(r.field(index))); };
    } else if (field.type == 'D') {
        tag.type = KeyType::Date;
        tag.key = [index](const Record& r) { return dateKey(r.field(index)); };
    } else {
        // tagOn sends only N, F, D and L fields here, so this branch sees L fields; any first byte
        // but T, t, Y or y gives F.
        tag.type = KeyType::Logical;
        tag.key = [index](const Record& r) {
            const char c = r.field(index)[0];
            return std::string(1, c == 'T' || c == 't' || c == 'Y' || c == 'y' ? 'T' : 'F');
        };
    }
    tag.keyLength = tag.type == KeyType::Logical ? 1 : 8;
    return tag;
}

TagPlan characterTag(std::string name, std::string expression, const std::vector<FieldPlan>& fields,
                     std::vector<Term> terms) {
    // Every term must be a C field, so UPPER on another type also ends here and throws. The key
    // length grows by each field's length, and the key joins the field texts in expression order.
    TagPlan tag = namedTag(std::move(name), std::move(expression));
    for (const Term& term : terms) {
        if (fields[term.field].type != 'C') {
            throw std::invalid_argument("key expression " + tag.expression + " mixes types");
        }
        tag.keyLength += fields[term.field].length;
    }
    tag.key = [terms = std::move(terms)](const Record& record) {
        std::string key;
        for (const Term& term : terms) {
            const std::string_view text = record.field(term.field);
            key += term.upper ? upperAscii(text) : std::string(text);
        }
        return key;
    };
    return tag;
}

}  // namespace

TagPlan tagOn(const TablePlan& table, std::string name, std::string expression) {
    std::vector<Term> terms = parseExpression(table.fields, expression);
    // parseExpression always yields at least one term, so front is valid.
    const FieldPlan& first = table.fields[terms.front().field];
    const bool binary = first.type == 'N' || first.type == 'F' || first.type == 'D' || first.type == 'L';
    // Only a single bare N, F, D or L field gets a binary key; a sum or UPPER makes a character
    // key.
    if (terms.size() == 1 && !terms.front().upper && binary) {
        return binaryTag(std::move(name), std::move(expression), first, terms.front().field);
    }
    return characterTag(std::move(name), std::move(expression), table.fields, std::move(terms));
}

// Turns a double into 8 bytes whose unsigned byte order follows numeric order: the most
// significant byte comes first, a positive value gets its sign bit flipped and a negative one has
// every bit inverted. So 1.0, bits 3FF0..., gives BF F0 00...; -1.0, bits BFF0..., gives 40 0F
// FF...; and 0 gives 80 00..., which sorts between the two.
std::string numericKey(double value) {
    if (value == 0) value = 0;  // -0.0 and +0.0 share one key
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const bool negative = (bits >> 63) != 0;
    std::string key(8, '\0');
    for (int i = 0; i < 8; ++i) {
        auto byte = static_cast<unsigned char>(bits >> (56 - 8 * i));
        if (negative) byte = static_cast<unsigned char>(~byte);
        key[static_cast<std::size_t>(i)] = static_cast<char>(byte);
    }
    if (!negative) key[0] = static_cast<char>(key[0] ^ 0x80);
    return key;
}

std::string dateKey(std::string_view yyyymmdd) {
    int parts[3] = {0, 0, 0};
    const int widths[3] = {4, 2, 2};
    std::size_t at = 0;
    for (int p = 0; p < 3; ++p) {
        for (int i = 0; i < widths[p]; ++i, ++at) {
            // Anything short of eight digits, a blank date among them, gets the key of 0.
            if (at >= yyyymmdd.size() || yyyymmdd[at] < '0' || yyyymmdd[at] > '9') return numericKey(0);
            parts[p] = parts[p] * 10 + (yyyymmdd[at] - '0');
        }
    }
    // A zero month or day also gets the key of 0.
    if (parts[1] == 0 || parts[2] == 0) return numericKey(0);
    return numericKey(static_cast<double>(julianDay(parts[0], parts[1], parts[2])));
}

double numericValue(std::string_view fieldText) {
    const std::string text(trim(fieldText));
    // strtod gives 0 for text that does not start with a number, and it ignores anything after the
    // number.
    return text.empty() ? 0.0 : std::strtod(text.c_str(), nullptr);
}

std::string upperAscii(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return upper;
}

}  // namespace tablewriter
