#pragma once
// A synthetic table for checking tag orders: people with names that repeat,
// share prefixes, carry inner and trailing blanks and bytes >= 0x80; amounts
// of both signs; dates, some empty; some rows deleted. The expected order of
// every tag is computed here from the rows themselves, not from the writer.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/tablewriter.h"

namespace writertest {

struct Person {
    std::string name;  // up to 20 bytes
    std::string code;  // up to 3 bytes
    long cents = 0;    // AMOUNT N(12,2) = cents / 100
    tablewriter::Date birth;  // year 0: empty
    char status = 'A';
    bool deleted = false;
};

// Fields NAME C(20), CODE C(3), AMOUNT N(12,2), BIRTH D, STATUS C(1).
// Tags, in this order: TNAME (NAME), TAMOUNT (AMOUNT), TBIRTH (BIRTH),
// TNAMEDSC (NAME, descending), TACTIVE (NAME for STATUS="A"),
// TUCODE (CODE, unique), TCODE (CODE).
enum class PeopleTag { Name, Amount, Birth, NameDescending, Active, UniqueCode, Code };
const std::vector<PeopleTag>& allPeopleTags();
std::string tagName(PeopleTag tag);
bool isCharacterTag(PeopleTag tag);

// Deterministic rows for a seed.
std::vector<Person> makePeople(std::size_t count, unsigned seed);

// The table plan; rows come from makeRow (the streaming path) and the plan
// keeps a reference to people.
tablewriter::TablePlan peopleTable(const std::vector<Person>& people);

// A tag's stored entries (ascending key, then record number) as
// (key bytes, record number); numeric and date keys as the 8-byte encoding.
std::vector<std::pair<std::string, std::uint32_t>> expectedEntries(const std::vector<Person>& people,
                                                                   PeopleTag tag);

// Record numbers in the tag's order as an engine shows them: descending
// tags reversed, deleted records left out when hideDeleted.
std::vector<std::uint32_t> expectedOrder(const std::vector<Person>& people, PeopleTag tag, bool hideDeleted);

// The records of order (of a character tag) whose keys begin with prefix,
// cut to the key length: what a prefix scope shows.
std::vector<std::uint32_t> inScope(const std::vector<Person>& people, PeopleTag tag,
                                   const std::vector<std::uint32_t>& order, const std::string& prefix);

// The key bytes a character tag stores for a person (blank filled).
std::string characterKey(const Person& person, PeopleTag tag);

}  // namespace writertest
