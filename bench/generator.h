// A large company database for the benchmarks and for trying lists out at size: contractors,
// contracts and bills with realistic values, written through the database layer.
#pragma once

#include <QString>

namespace bench {

// Documents are dated in these years; the database has a calculation period for every month of
// them, and the months before the last year are closed.
inline constexpr int kFirstYear = 2021;
inline constexpr int kLastYear = 2024;

// Creates a new company database at `path` (which must not exist) and fills it: the company,
// tax offices, groups, payment forms, terms, income sources, markers, contract definitions,
// registers and periods, then the given numbers of contractors, contracts and bills. Every
// contract belongs to an existing contractor, every bill to an existing contract of the same
// register; numbers follow each register's numbering and are unique within it. The content
// depends on the numbers alone. Throws std::invalid_argument for impossible numbers (contracts
// without contractors, bills without contracts), dao::DaoError or fundor::Failure otherwise; a
// failed run removes the file.
void GenerateCompany(const QString& path, int contractors, int contracts, int bills);

}  // namespace bench
