/*
 * Builds a seeded synthetic people table and, separately, the entries and orders each of its seven
 * tags should hold, worked out from the rows rather than read back from the writer. makePeople
 * draws the rows, peopleTable turns them into a plan whose makeRow reads them by record number,
 * and sortedRecords is the one sort that both expectedEntries and expectedOrder build on. The
 * plan's makeRow captures the people vector by reference, so that vector must outlive every
 * writeTable call on the plan.
 */
#include "tests/writer/people.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <tuple>

namespace writertest {
namespace {

using tablewriter::Date;

// These match the NAME C(20) and CODE C(3) fields in peopleTable, so characterKey gives the same
// blank-filled bytes the writer stores.
constexpr std::size_t kNameLength = 20;
constexpr std::size_t kCodeLength = 3;

std::string padded(std::string text, std::size_t length) {
    // Pads with blanks when text is shorter and cuts it when longer.
    text.resize(length, ' ');
    return text;
}

std::string dateText(const Date& d) {
    // Year 0 marks an empty date and gives eight blanks; any other date gives YYYYMMDD.
    if (d.year == 0) return std::string(8, ' ');
    char text[16];
    std::snprintf(text, sizeof text, "%04d%02d%02d", d.year, d.month, d.day);
    return text;
}

// Syllables that make many equal names and shared prefixes; some carry
// blanks and bytes above 0x7F (Windows-1252 letters).
const std::vector<std::string>& syllables() {
    static const std::vector<std::string> all = {"AB", "A", "ANA", "AN ", "B", "\xD1O", "GA", "GAM",
                                                 "Z", "ZZ", "a", "\xC1L", " ", "MA", "MAR", "\xFF"};
    return all;
}

std::string makeName(std::mt19937& random) {
    std::string name;
    // Zero to three syllables, so about a quarter of the names are empty.
    const int parts = static_cast<int>(random() % 4);  // 0: an empty name
    for (int i = 0; i < parts; ++i) name += syllables()[random() % syllables().size()];
    return name.substr(0, kNameLength);
}

// Only TACTIVE filters rows, keeping those with status 'A', as the plan's forCondition does;
// deleted rows stay in every tag.
bool included(const Person& p, PeopleTag tag) { return tag != PeopleTag::Active || p.status == 'A'; }

// The tag's records sorted by the tag's value (ties by record number).
std::vector<std::uint32_t> sortedRecords(const std::vector<Person>& people, PeopleTag tag) {
    std::vector<std::uint32_t> records;
    for (std::uint32_t r = 1; r <= people.size(); ++r) {
        if (included(people[r - 1], tag)) records.push_back(r);
    }
    // Built for every person, indexed by record number minus one, so value(r) also works for
    // records the tag leaves out.
    std::vector<std::tuple<long, int, int, int, std::string>> values;
    for (const Person& p : people) {
        switch (tag) {
        case PeopleTag::Amount: values.emplace_back(p.cents, 0, 0, 0, std::string{}); break;
        // Ordering by (year, month, day) puts empty dates (year 0) first.
        case PeopleTag::Birth: values.emplace_back(0L, p.birth.year, p.birth.month, p.birth.day, std::string{}); break;
        default: values.emplace_back(0L, 0, 0, 0, characterKey(p, tag)); break;
        }
    }
    const auto value = [&](std::uint32_t r) -> const auto& { return values[r - 1]; };
    // std::string compares as unsigned bytes (char_traits<char>::compare).
    std::stable_sort(records.begin(), records.end(), [&](std::uint32_t a, std::uint32_t b) { return value(a) < value(b); });
    if (tag == PeopleTag::UniqueCode) {
        // std::unique keeps the first of each run of equal codes, which after the stable sort is
        // the lowest record number with that code.
        records.erase(std::unique(records.begin(), records.end(),
                                  [&](std::uint32_t a, std::uint32_t b) { return value(a) == value(b); }),
                      records.end());
    }
    return records;
}

std::string storedKey(const Person& p, PeopleTag tag) {
    switch (tag) {
    // Uses the same cents / 100 double that makeRow puts in AMOUNT, for example -123456 cents
    // giving -1234.56.
    case PeopleTag::Amount: return tablewriter::numericKey(static_cast<double>(p.cents) / 100.0);
    case PeopleTag::Birth: return tablewriter::dateKey(dateText(p.birth));
    default: return characterKey(p, tag);
    }
}

}  // namespace

const std::vector<PeopleTag>& allPeopleTags() {
    // Same order as the tags in peopleTable, which is also the order the writer's header lists
    // them in.
    static const std::vector<PeopleTag> all = {PeopleTag::Name,   PeopleTag::Amount,     PeopleTag::Birth,
                                               PeopleTag::NameDescending, PeopleTag::Active,
                                               PeopleTag::UniqueCode, PeopleTag::Code};
    return all;
}

std::string tagName(PeopleTag tag) {
    static const std::map<PeopleTag, std::string> names = {
        {PeopleTag::Name, "TNAME"},       {PeopleTag::Amount, "TAMOUNT"}, {PeopleTag::Birth, "TBIRTH"},
        {PeopleTag::NameDescending, "TNAMEDSC"}, {PeopleTag::Active, "TACTIVE"},
        {PeopleTag::UniqueCode, "TUCODE"}, {PeopleTag::Code, "TCODE"}};
    return names.at(tag);
}

bool isCharacterTag(PeopleTag tag) { return tag != PeopleTag::Amount && tag != PeopleTag::Birth; }

std::string characterKey(const Person& person, PeopleTag tag) {
    const bool code = tag == PeopleTag::UniqueCode || tag == PeopleTag::Code;
    return code ? padded(person.code, kCodeLength) : padded(person.name, kNameLength);
}

std::vector<Person> makePeople(std::size_t count, unsigned seed) {
    std::mt19937 random(seed);
    static const std::vector<std::string> codes = {"A", "AB", "ABC", "B", "  Z", "\xE1", "ZZZ"};
    std::vector<Person> people(count);
    for (Person& p : people) {
        p.name = makeName(random);
        p.code = codes[random() % codes.size()];
        // Values from -1,000,000 to 1,000,000 cents, that is -10000.00 to 10000.00, which fits
        // N(12,2).
        p.cents = static_cast<long>(random() % 2000001) - 1000000;
        // About one row in twenty keeps the default birth; days stop at 28, so every drawn date
        // exists in its month.
        if (random() % 20 != 0) {
            p.birth = {1950 + static_cast<int>(random() % 60), 1 + static_cast<int>(random() % 12),
                       1 + static_cast<int>(random() % 28)};
        }
        p.status = random() % 3 == 0 ? 'B' : 'A';
        p.deleted = random() % 25 == 0;
    }
    return people;
}

tablewriter::TablePlan peopleTable(const std::vector<Person>& people) {
    using namespace tablewriter;
    TablePlan plan;
    plan.fields = {{"NAME", 'C', 20}, {"CODE", 'C', 3}, {"AMOUNT", 'N', 12, 2}, {"BIRTH", 'D', 8}, {"STATUS", 'C', 1}};
    plan.tags = {tagOn(plan, "TNAME", "NAME"), tagOn(plan, "TAMOUNT", "AMOUNT"), tagOn(plan, "TBIRTH", "BIRTH"),
                 tagOn(plan, "TNAMEDSC", "NAME"), tagOn(plan, "TACTIVE", "NAME"), tagOn(plan, "TUCODE", "CODE"),
                 tagOn(plan, "TCODE", "CODE")};
    // These indexes follow the tag list just above: 3 is TNAMEDSC, 4 is TACTIVE and 5 is TUCODE.
    plan.tags[3].descending = true;
    plan.tags[4].forExpression = "STATUS=\"A\"";
    plan.tags[4].forCondition = [](const Record& r) { return r["STATUS"] == "A"; };
    plan.tags[5].unique = true;
    plan.rowCount = static_cast<std::uint32_t>(people.size());
    plan.makeRow = [&people](std::uint32_t recno, Row& row) {
        const Person& p = people[recno - 1];
        row.values = {p.name, p.code, static_cast<double>(p.cents) / 100.0, p.birth, std::string(1, p.status)};
        // Deleted rows are still written and indexed; only expectedOrder with hideDeleted drops
        // them.
        row.deleted = p.deleted;
    };
    return plan;
}

std::vector<std::pair<std::string, std::uint32_t>> expectedEntries(const std::vector<Person>& people,
                                                                   PeopleTag tag) {
    std::vector<std::pair<std::string, std::uint32_t>> entries;
    for (const std::uint32_t r : sortedRecords(people, tag)) entries.emplace_back(storedKey(people[r - 1], tag), r);
    return entries;
}

std::vector<std::uint32_t> expectedOrder(const std::vector<Person>& people, PeopleTag tag, bool hideDeleted) {
    std::vector<std::uint32_t> order;
    for (const std::uint32_t r : sortedRecords(people, tag)) {
        if (!hideDeleted || !people[r - 1].deleted) order.push_back(r);
    }
    // Reversing after the sort also reverses ties, so equal names come out with the highest record
    // number first.
    if (tag == PeopleTag::NameDescending) std::reverse(order.begin(), order.end());
    return order;
}

std::vector<std::uint32_t> inScope(const std::vector<Person>& people, PeopleTag tag,
                                   const std::vector<std::uint32_t>& order, const std::string& prefix) {
    std::vector<std::uint32_t> scoped;
    for (const std::uint32_t r : order) {
        const std::string key = characterKey(people[r - 1], tag);
        // The prefix is cut to the key length, so a longer prefix only has to match the whole key:
        // key "ABC" with prefix "ABCD" compares "ABC" with "ABC" and is kept.
        if (key.compare(0, prefix.size(), prefix.substr(0, key.size())) == 0) scoped.push_back(r);
    }
    return scoped;
}

}  // namespace writertest
