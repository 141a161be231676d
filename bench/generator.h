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

// The size of the company the database benchmarks run on (10x); 1x is a tenth of each.
inline constexpr int kLargeContractors = 20000;
inline constexpr int kLargeContracts = 100000;
inline constexpr int kLargeBills = 200000;

// A path in a folder of this process's own in the temporary folder, removed when the process
// ends: the benchmarks write their copies there. The database layer leaves a lock file beside
// every file it opens, so the shared databases below are opened through links in that folder.
QString RunPath(const QString& name);

// The company database shared by the benchmarks at `scale` 1 or 10, kept in the temporary folder
// as zelmor-bench-20k.db or zelmor-bench-200k.db. A complete copy found there (every table at its
// size, the current structure) is reused; otherwise it is generated on the first call of the
// process and put there only when whole, so an interrupted run leaves no cache. The path returned
// is a link to it in the folder of RunPath. Throws what GenerateCompany throws.
const QString& CompanyPath(int scale);
inline const QString& LargeCompanyPath() { return CompanyPath(10); }

// The resident size of this process in megabytes (the memory counters of the benchmarks).
double ResidentMegabytes();

// The peak resident size since the last ResetPeakResident (or the start of the process), in
// megabytes. The reset hands freed heap back to the system first, so what an earlier benchmark
// freed does not count; without kernel support for the reset the peak is the process's own.
void ResetPeakResident();
double PeakResidentMegabytes();

}  // namespace bench
