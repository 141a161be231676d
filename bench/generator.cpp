// The large company database: dictionaries first, then contractors, contracts and bills, each
// group in one transaction. Values are made up but shaped like a real firm's: Polish names and
// addresses, valid PESEL, NIP and account check digits, contracts spread over four years with
// each register's numbering, bills computed with the rates of their year.
#include "bench/generator.h"

#include "fundor/fundor.h"
#include "fundor/schema.h"
#include "platform/dao/dao.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <unistd.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <cstdio>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <utility>
#include <vector>

namespace bench {

namespace {

// Deterministic across platforms (unlike the standard distributions), so a size always gives the
// same database.
class Random {
public:
    // The whole state is one 64-bit counter, so a seed fixes every value drawn after it.
    explicit Random(quint64 seed) : s_(seed) {}
    // Splitmix64: each call adds a fixed odd constant to the state and scrambles the sum with two
    // multiply-and-shift rounds. This gives the same numbers on any platform.
    quint64 next() {
        quint64 z = (s_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // n must be positive, since zero would divide by zero. The result lies in [0, n).
    int below(int n) { return int(next() % quint64(n)); }
    // Both ends are included: between(8, 17) is 8 + below(10), so 8 to 17.
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    // chance(30) is true for 30 of the 100 values below(100) can take.
    bool chance(int percent) { return below(100) < percent; }
    // An index into `weights` chosen in proportion to them.
    template <size_t N>
    int weighted(const int (&weights)[N]) {
        // Walks the weights, subtracting each from the draw. With {20, 75, 5}, a draw of 90 is not
        // below 20 and leaves 70, which is below 75, so index 1. A draw of 96 leaves 76 and then
        // 1, so index 2. Weights must be non-negative with a positive total.
        int total = 0;
        for (int w : weights) total += w;
        int r = below(total);
        for (size_t i = 0; i < N; ++i) {
            if (r < weights[i]) return int(i);
            r -= weights[i];
        }
        return int(N) - 1;
    }
    // Each element is equally likely; the array must not be empty.
    template <class T, size_t N>
    const T& pick(const T (&items)[N]) { return items[below(int(N))]; }

private:
    quint64 s_;
};

using Row = std::vector<std::pair<const char*, dao::Value>>;

// Inserts rows of one table with one statement text, so the layer prepares it once. Every row
// must name the same columns in the same order.
class TableWriter {
public:
    // Keeps a reference, so the database must outlive the writer, and table must point to text
    // that lives as long.
    TableWriter(dao::Database& db, const char* table) : db_(db), table_(table) {}

    // Returns the new row's id, which later groups store as their foreign keys.
    qint64 add(Row&& row) {
        // The first row fixes the column list and the statement text, and every later row reuses
        // both.
        if (columns_.empty()) {
            QStringList names, marks;
            for (const auto& [column, value] : row) {
                columns_.push_back(column);
                names << QString::fromUtf8(column);
                marks << QStringLiteral("?");
            }
            // For table swgzb with the single column nazwa this gives INSERT INTO swgzb (nazwa)
            // VALUES (?).
            sql_ = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                       .arg(QString::fromUtf8(table_), names.join(QStringLiteral(", ")),
                            marks.join(QStringLiteral(", ")));
        } else if (row.size() != columns_.size()) {
            // A later row with a different column count is refused before anything is bound.
            throw std::logic_error("a row of another shape for the same table");
        }
        params_.clear();
        params_.reserve(qsizetype(row.size()));
        for (size_t i = 0; i < row.size(); ++i) {
            // Column names are compared one by one, as pointers, with the first row's names, so a
            // row must name its columns in the same order.
            if (row[i].first != columns_[i]) throw std::logic_error("a row of another shape for the same table");
            // The values are moved out of the row, which the caller gave up by passing it as an
            // rvalue.
            params_.append(std::move(row[i].second));
        }
        // Values are bound by position, in the column order the first row set.
        db_.Execute(sql_, params_);
        return db_.LastInsertId();
    }

private:
    dao::Database& db_;
    const char* table_;
    std::vector<const char*> columns_;
    QString sql_;
    dao::Params params_;
};

dao::Value text(const char* s) { return QString::fromUtf8(s); }
dao::Value integer(qint64 v) { return v; }
// Yes is stored as -1 and no as 0.
const dao::Value kYes = qint64(-1);
const dao::Value kNo = qint64(0);
// Booleans become those two stored values.
dao::Value yesNo(bool b) { return b ? kYes : kNo; }

// Rounds to whole cents: 123.456 becomes 12345.6, rounds to 12346, and returns 123.46.
double money(double v) { return std::round(v * 100.0) / 100.0; }
// Rounds to whole złoty, as used for the tax base and the tax advance.
double whole(double v) { return std::round(v); }

// Each digit is a separate draw, so the string uses count draws of the generator.
QString digitsOf(Random& rnd, int count) {
    QString s;
    s.reserve(count);
    for (int i = 0; i < count; ++i) s += QChar(u'0' + rnd.below(10));
    return s;
}

// Lower-case ASCII for e-mail addresses.
QString asciiLower(const QString& s) {
    // The two strings pair letters by position: ą to a, ć to c, and both ź and ż to z.
    static const QString from = QStringLiteral("ąćęłńóśźż");
    static const QString to = QStringLiteral("acelnoszz");
    QString out;
    // Characters outside the table are kept only if they are ASCII letters or digits. So
    // Wiśniewska-Nowak becomes wisniewskanowak, with the hyphen dropped.
    for (const QChar c : s.toLower()) {
        const qsizetype at = from.indexOf(c);
        if (at >= 0) out += to.at(at);
        else if (c.isLetterOrNumber() && c.unicode() < 128) out += c;
    }
    return out;
}

// --- fixed data ------------------------------------------------------------------------------

struct Office {
    const char* name;
    const char* postcode;
    const char* town;
    const char* street;
    const char* house;
};

// Tax offices. A town names its office by index here, and an office's account number is derived
// from that index.
const Office kOffices[] = {
    {"Urząd Skarbowy Warszawa-Mokotów", "02-517", "Warszawa", "Postępu", "16"},
    {"Urząd Skarbowy Warszawa-Ursynów", "02-797", "Warszawa", "Wąwozowa", "28"},
    {"Urząd Skarbowy w Pruszkowie", "05-800", "Pruszków", "Kraszewskiego", "12"},
    {"Pierwszy Urząd Skarbowy w Krakowie", "31-148", "Kraków", "Wrocławska", "20"},
    {"Urząd Skarbowy Kraków-Podgórze", "30-552", "Kraków", "Wielicka", "72"},
    {"Pierwszy Urząd Skarbowy w Radomiu", "26-600", "Radom", "Zubrzyckiego", "3"},
    {"Urząd Skarbowy Łódź-Bałuty", "91-473", "Łódź", "Smugowa", "10"},
    {"Drugi Urząd Skarbowy w Gdańsku", "80-218", "Gdańsk", "Rakoczego", "9"},
    {"Urząd Skarbowy Poznań-Jeżyce", "60-713", "Poznań", "Dąbrowskiego", "13"},
    {"Urząd Skarbowy Wrocław-Krzyki", "53-017", "Wrocław", "Powstańców Śląskich", "24"},
    {"Drugi Urząd Skarbowy w Lublinie", "20-079", "Lublin", "Szeroka", "28"},
};
// The bank part of every office's account, combined with each account number to get the check
// digits.
const char* const kCentralBank = "10101010";

struct Town {
    const char* name;
    const char* province;
    const char* district;
    const char* postcodePrefix;  // "02-"; the last three digits are drawn from [low, high]
    int low, high;
    int office;                  // index into kOffices
    int weight;                  // share of the contractors living there
};

// The weights add up to 100, so each is a percent of the contractors. Warszawa appears twice, with
// different postcode ranges and offices, holding 32 in all.
const Town kTowns[] = {
    {"Warszawa", "mazowieckie", "Warszawa", "02-", 500, 999, 0, 22},
    {"Warszawa", "mazowieckie", "Warszawa", "02-", 700, 999, 1, 10},
    {"Pruszków", "mazowieckie", "pruszkowski", "05-", 800, 800, 2, 4},
    {"Piaseczno", "mazowieckie", "piaseczyński", "05-", 500, 500, 1, 4},
    {"Radom", "mazowieckie", "Radom", "26-", 600, 617, 5, 5},
    {"Kraków", "małopolskie", "Kraków", "31-", 1, 999, 3, 10},
    {"Wieliczka", "małopolskie", "wielicki", "32-", 20, 20, 4, 3},
    {"Łódź", "łódzkie", "Łódź", "91-", 1, 999, 6, 8},
    {"Zgierz", "łódzkie", "zgierski", "95-", 100, 100, 6, 2},
    {"Gdańsk", "pomorskie", "Gdańsk", "80-", 1, 999, 7, 7},
    {"Sopot", "pomorskie", "Sopot", "81-", 701, 890, 7, 2},
    {"Poznań", "wielkopolskie", "Poznań", "60-", 1, 999, 8, 7},
    {"Swarzędz", "wielkopolskie", "poznański", "62-", 20, 20, 8, 2},
    {"Wrocław", "dolnośląskie", "Wrocław", "50-", 1, 999, 9, 7},
    {"Lublin", "lubelskie", "Lublin", "20-", 1, 999, 10, 5},
    {"Świdnik", "lubelskie", "świdnicki", "21-", 40, 40, 10, 2},
};

// Streets are drawn uniformly, independent of the town.
const char* const kStreets[] = {
    "Mickiewicza", "Słowackiego", "Kościuszki", "Polna", "Leśna", "Ogrodowa", "Lipowa", "Kwiatowa",
    "Szkolna", "Słoneczna", "Długa", "Krótka", "Kolejowa", "Parkowa", "Sienkiewicza", "Żeromskiego",
    "Konopnickiej", "Wiejska", "Zielona", "Brzozowa", "Akacjowa", "Wrzosowa", "Źródlana",
    "Grunwaldzka", "3 Maja", "Orzeszkowej", "Reymonta", "Chopina", "Aleja Niepodległości", "Bohaterów Getta",
};

// Masculine and feminine forms; a surname that does not inflect has the same text in both.
struct Surname {
    const char* male;
    const char* female;
};

const Surname kSurnames[] = {
    {"Nowak", "Nowak"}, {"Kowalski", "Kowalska"}, {"Wiśniewski", "Wiśniewska"}, {"Wójcik", "Wójcik"},
    {"Kowalczyk", "Kowalczyk"}, {"Kamiński", "Kamińska"}, {"Lewandowski", "Lewandowska"},
    {"Zieliński", "Zielińska"}, {"Szymański", "Szymańska"}, {"Woźniak", "Woźniak"},
    {"Dąbrowski", "Dąbrowska"}, {"Kozłowski", "Kozłowska"}, {"Jankowski", "Jankowska"}, {"Mazur", "Mazur"},
    {"Wojciechowski", "Wojciechowska"}, {"Kwiatkowski", "Kwiatkowska"}, {"Krawczyk", "Krawczyk"},
    {"Kaczmarek", "Kaczmarek"}, {"Piotrowski", "Piotrowska"}, {"Grabowski", "Grabowska"}, {"Zając", "Zając"},
    {"Pawłowski", "Pawłowska"}, {"Michalski", "Michalska"}, {"Król", "Król"}, {"Wieczorek", "Wieczorek"},
    {"Jabłoński", "Jabłońska"}, {"Wróbel", "Wróbel"}, {"Nowakowski", "Nowakowska"}, {"Majewski", "Majewska"},
    {"Olszewski", "Olszewska"}, {"Stępień", "Stępień"}, {"Malinowski", "Malinowska"}, {"Jaworski", "Jaworska"},
    {"Adamczyk", "Adamczyk"}, {"Dudek", "Dudek"}, {"Nowicki", "Nowicka"}, {"Pawlak", "Pawlak"},
    {"Górski", "Górska"}, {"Witkowski", "Witkowska"}, {"Walczak", "Walczak"}, {"Sikora", "Sikora"},
    {"Baran", "Baran"}, {"Rutkowski", "Rutkowska"}, {"Michalak", "Michalak"}, {"Szewczyk", "Szewczyk"},
    {"Ostrowski", "Ostrowska"}, {"Tomaszewski", "Tomaszewska"}, {"Pietrzak", "Pietrzak"},
    {"Marciniak", "Marciniak"}, {"Wróblewski", "Wróblewska"}, {"Zalewski", "Zalewska"},
    {"Jakubowski", "Jakubowska"}, {"Jasiński", "Jasińska"}, {"Zawadzki", "Zawadzka"}, {"Sadowski", "Sadowska"},
    {"Bąk", "Bąk"}, {"Chmielewski", "Chmielewska"}, {"Włodarczyk", "Włodarczyk"}, {"Borkowski", "Borkowska"},
    {"Czarnecki", "Czarnecka"}, {"Sawicki", "Sawicka"}, {"Sokołowski", "Sokołowska"}, {"Urbański", "Urbańska"},
    {"Kubiak", "Kubiak"}, {"Maciejewski", "Maciejewska"}, {"Szczepański", "Szczepańska"},
    {"Kucharski", "Kucharska"}, {"Wilk", "Wilk"}, {"Kalinowski", "Kalinowska"}, {"Lis", "Lis"},
    {"Mazurek", "Mazurek"}, {"Wysocki", "Wysocka"}, {"Adamski", "Adamska"}, {"Kaźmierczak", "Kaźmierczak"},
    {"Wasilewski", "Wasilewska"}, {"Sobczak", "Sobczak"}, {"Czerwiński", "Czerwińska"},
    {"Andrzejewski", "Andrzejewska"}, {"Cieślak", "Cieślak"}, {"Głowacki", "Głowacka"},
    {"Zakrzewski", "Zakrzewska"}, {"Kołodziej", "Kołodziej"}, {"Sikorski", "Sikorska"},
    {"Krajewski", "Krajewska"}, {"Gajewski", "Gajewska"}, {"Szymczak", "Szymczak"}, {"Szulc", "Szulc"},
    {"Baranowski", "Baranowska"}, {"Laskowski", "Laskowska"}, {"Brzeziński", "Brzezińska"},
    {"Makowski", "Makowska"}, {"Ziółkowski", "Ziółkowska"}, {"Przybylski", "Przybylska"},
};

// Also drawn for every contractor's mother's name, as kMen is for the father's.
const char* const kWomen[] = {
    "Anna", "Maria", "Katarzyna", "Małgorzata", "Agnieszka", "Barbara", "Ewa", "Krystyna", "Elżbieta",
    "Magdalena", "Joanna", "Zofia", "Monika", "Teresa", "Danuta", "Natalia", "Aleksandra", "Karolina",
    "Marta", "Beata", "Dorota", "Alicja", "Jadwiga", "Halina", "Julia", "Zuzanna", "Paulina", "Justyna",
    "Iwona", "Weronika",
};
const char* const kMen[] = {
    "Piotr", "Krzysztof", "Andrzej", "Tomasz", "Paweł", "Jan", "Michał", "Marcin", "Stanisław", "Jakub",
    "Adam", "Marek", "Łukasz", "Grzegorz", "Mateusz", "Wojciech", "Mariusz", "Dariusz", "Zbigniew",
    "Jerzy", "Maciej", "Rafał", "Józef", "Robert", "Kamil", "Szymon", "Ryszard", "Kazimierz", "Henryk",
    "Bartosz",
};

// Drawn for everyone outside the students' group, whose occupation is always student.
const char* const kOccupations[] = {
    "inżynier", "informatyk", "grafik", "tłumacz", "elektryk", "student", "nauczyciel", "ekonomista",
    "technik", "hydraulik", "architekt", "kierowca", "projektant", "prawnik", "lektor", "fotograf",
    "operator maszyn", "konsultant", "programista", "emeryt",
};

struct Bank {
    const char* name;
    const char* number;  // 8 digits
};
// Each contractor gets one bank at random. Its 8-digit number, together with a random 16-digit
// account, gives the check digits through AccountCheckFor.
const Bank kBanks[] = {
    {"Bank Spółdzielczy w Warszawie", "89110000"}, {"Bank Rolniczy S.A.", "19402004"},
    {"Bank Spółdzielczy w Krakowie", "86110001"},  {"Bank Pomorski S.A.", "11602202"},
    {"Bank Wielkopolski S.A.", "10901014"},        {"Bank Miejski S.A.", "10501038"},
};

// A contract's subject, drawn uniformly.
const char* const kSubjects[] = {
    "Przygotowanie projektu graficznego materiałów reklamowych",
    "Tłumaczenie dokumentacji technicznej z języka angielskiego",
    "Prowadzenie zajęć szkoleniowych dla pracowników",
    "Wykonanie instalacji elektrycznej w budynku biurowym",
    "Opracowanie programu komputerowego do ewidencji magazynu",
    "Sprzątanie pomieszczeń biurowych",
    "Obsługa stoiska targowego",
    "Przeprowadzenie badań ankietowych",
    "Korekta językowa publikacji",
    "Przygotowanie dokumentacji fotograficznej",
    "Doradztwo w zakresie rozliczeń podatkowych",
    "Roznoszenie materiałów promocyjnych",
    "Wykonanie przeglądu technicznego urządzeń",
    "Napisanie artykułu do biuletynu firmowego",
    "Opieka nad serwisem internetowym firmy",
};

// Two for contracts of mandate, two for specific work.
const char* const kDueRules[] = {
    "od daty wykonania pracy", "od daty wykonania usługi", "od daty odbioru dzieła",
    "od daty odbioru dzieła i złożenia rachunku",
};

// Indexed by month minus one for the periods table.
const char* const kMonthNames[] = {"Styczeń", "Luty",     "Marzec",   "Kwiecień",    "Maj",      "Czerwiec",
                                   "Lipiec",  "Sierpień", "Wrzesień", "Październik", "Listopad", "Grudzień"};

// Order matters: the group indexes below and the group ids returned by the inserts follow it.
const char* const kGroups[] = {"Zleceniobiorcy", "Wykonawcy dzieł", "Pracownicy firmy", "Studenci", "Emeryci"};
// Percents of the contractors in each group, adding up to 100.
const int kGroupWeights[] = {50, 25, 10, 10, 5};
// Workers are stored with kind W, everyone else with O.
constexpr int kWorkersGroup = 2;
// Students are 19 to 25 years old, the retired 66 to 80, and the others 22 to 64.
constexpr int kStudentsGroup = 3;
constexpr int kRetiredGroup = 4;

struct PaymentForm {
    const char* name;
    bool cash;  // no payment term
};
// Cash settles itself and has no term, so both of its flags are stored as yes.
const PaymentForm kPaymentForms[] = {{"Gotówka", true}, {"Przelew", false}, {"Przekaz pocztowy", false}};
// Percents: one contract in five is paid in cash, three in four by transfer.
const int kPaymentWeights[] = {20, 75, 5};
// A non-cash contract draws one of these terms; the same values are the keys of the term
// dictionary.
const int kTermDays[] = {7, 14, 21, 30};

struct Marker {
    const char* symbol;
    const char* name;
};
// About four bills in ten carry one of these symbols.
const Marker kMarkers[] = {
    {"ADM", "Administracja"}, {"PRD", "Produkcja"}, {"HAN", "Handel"}, {"BR", "Badania i rozwój"}};

// Contract definitions with the rates a bill takes from them.
struct Definition {
    const char* symbol;
    const char* name;
    int source;               // swgum.Indgum
    bool work;                // for specific work (else of mandate)
    // Without a standard bill, the RTF template below is stored and filled in for each bill.
    bool standardBill;
    // Whether the contractor pays social and health contributions, and whether the employer pays
    // its own.
    bool social, health, employer;
    double cost;              // percent of the income after social contributions
};
// Only the plain mandate contract carries contributions; the student's, the work and the author's
// contracts carry none. Only the author's contract deducts 50 % costs and uses the RTF bill.
const Definition kDefinitions[] = {
    {"UZ", "Umowa zlecenie", 6, false, true, true, true, true, 20},
    {"UZS", "Umowa zlecenie - student", 6, false, true, false, false, false, 20},
    {"UD", "Umowa o dzieło", 6, true, true, false, false, false, 20},
    {"UDA", "Umowa o dzieło autorska", 7, true, false, false, false, false, 50},
};
// Contractor rates (pension, disability, sickness), employer rates (pension, disability, accident,
// Labour Fund, guaranteed benefits fund), health.
constexpr double kEmPra = 9.76, kRePra = 1.5, kChPra = 2.45;
// Percent of the gross, like the contractor rates.
constexpr double kEmFir = 9.76, kReFir = 6.5, kWyFir = 1.67, kFPFir = 2.45, kFGFir = 0.1;
// Percent of the income after social contributions.
constexpr double kHealth = 9.0;
// Tax rate and the health part deducted from the tax, by year: the rates changed in 2022.
double taxRate(int year) { return year <= kFirstYear ? 17.0 : 12.0; }
// The health part deducted from the tax: 7.75 up to and including the first year, and nothing
// afterwards.
double healthDeducted(int year) { return year <= kFirstYear ? 7.75 : 0.0; }

// The bill text of a definition without a standard bill: RTF with the values filled in.
const char* const kBillTemplate =
    "{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs20 "
    "{\\b RACHUNEK nr @NumerRachunku}\\par Do umowy nr @NumerUmowy z dnia @DataUmowy\\par "
    "Wykonawca: @Wykonawca\\par Kwota brutto: @Kwota z\\'b3\\par "
    "Przenosz\\'ea na Zamawiaj\\'b9cego autorskie prawa maj\\'b9tkowe do utworu.\\par }";

// Registers: numbering "Numer[/Miesiąc]/Rok[2|4][/text]", restarting every month or year.
struct Register {
    const char* name;
    const char* numberTemplate;
    bool monthly;           // numbering restarts every month (the month is part of the number)
    // Either 2 or 4; documentNumber writes any other value as four digits.
    int yearDigits;
    const char* suffix;     // free text after the year, or nullptr
    // Indexes into kDefinitions that the register allows; a contract draws only among them.
    std::vector<int> definitions;
};

// Two registers restart monthly and two yearly. Projekty adds the PRO suffix, and Oddział Kraków
// writes the year in two digits.
const Register kRegisters[] = {
    {"Zlecenia", "Numer/Miesiąc/Rok[4]", true, 4, nullptr, {0, 1}},
    {"Dzieła", "Numer/Rok[4]", false, 4, nullptr, {2, 3}},
    {"Projekty", "Numer/Rok[4]/PRO", false, 4, "PRO", {0, 1, 2, 3}},
    {"Oddział Kraków", "Numer/Miesiąc/Rok[2]", true, 2, nullptr, {0, 2}},
};
// Percents of the contracts in each register.
const int kRegisterWeights[] = {45, 25, 15, 15};

// Sequence 7 in Zlecenia in March 2023 gives 7/03/2023. Sequence 12 in Projekty in 2024 gives
// 12/2024/PRO. Sequence 3 in Oddział Kraków in November 2022 gives 3/11/22.
QString documentNumber(const Register& r, int sequence, const QDate& date) {
    QString n = QString::number(sequence);
    if (r.monthly) n += QStringLiteral("/%1").arg(date.month(), 2, 10, QLatin1Char('0'));
    if (r.yearDigits == 2) n += QStringLiteral("/%1").arg(date.year() % 100, 2, 10, QLatin1Char('0'));
    else n += QStringLiteral("/%1").arg(date.year());
    if (r.suffix) n += QLatin1Char('/') + QString::fromUtf8(r.suffix);
    return n;
}

// Sequence numbers per register and period, in the order the documents are numbered.
class Numbering {
public:
    int next(int reg, const Register& r, const QDate& date) {
        // Each year has thirteen slots: 1 to 12 for monthly registers and 0 for yearly ones, so
        // the two kinds never share a slot.
        const int period = (date.year() - kFirstYear) * 13 + (r.monthly ? date.month() : 0);
        // Each register owns 13 slots for every year of the range. With four years, register 2's
        // yearly count in the second year sits at 2 × 52 + 13 = 117.
        const size_t key = size_t(reg) * 13 * (kLastYear - kFirstYear + 1) + size_t(period);
        // Grows on demand with zeros, so the first document of a register and period gets 1.
        if (key >= last_.size()) last_.resize(key + 1, 0);
        return ++last_[key];
    }

private:
    std::vector<int> last_;
};

// --- what later groups need of earlier ones ----------------------------------------------------

struct Ids {
    // Row ids in the order of the fixed arrays, so an index into kGroups or kRegisters also
    // indexes these.
    std::vector<qint64> offices, groups, paymentForms, definitions, registers;
};

// Holds only what a contract copies: the row id, plus the name and address written into the
// contract.
struct Contractor {
    qint64 id;
    QString name;     // "Nazwisko Imię"
    QString address;  // "Kod Miejscowość Ulica Nr/Lok"
};

// Kept in memory after insertion, because the bills read their register, definition, term, dates
// and number from it.
struct Contract {
    int reg;          // index into kRegisters
    int definition;   // index into kDefinitions
    int contractor;   // index into the contractors
    int paymentForm;  // index into kPaymentForms
    int days;         // payment term, 0 for cash
    QDate date, from, to;
    double gross;
    // Set when the contracts are inserted, after sorting; the bill text and the bill's contract
    // number then use it.
    QString number;
};

struct Bill {
    // Index into the contracts vector.
    int contract;
    QDate date;
    double gross;
};

// The last day of the last year; paid dates and the unpaid tail are measured from it.
const QDate kEnd(kLastYear, 12, 31);

// Adds a random time from 08:00 to 17:59 to the date. It takes three draws in order, so removing
// it would shift every later value.
QString stamp(const QDate& d, Random& rnd) {
    return QStringLiteral("%1 %2:%3:%4")
        .arg(d.toString(Qt::ISODate))
        .arg(rnd.between(8, 17), 2, 10, QLatin1Char('0'))
        .arg(rnd.below(60), 2, 10, QLatin1Char('0'))
        .arg(rnd.below(60), 2, 10, QLatin1Char('0'));
}

// --- dictionaries ------------------------------------------------------------------------------

Ids addDictionaries(dao::Database& db) {
    Ids ids;
    const QString bank = QString::fromUtf8(kCentralBank);
    TableWriter offices(db, "swusk");
    for (int i = 0; i < int(std::size(kOffices)); ++i) {
        const Office& o = kOffices[i];
        // The account comes from the office's index: "22" followed by i × 130 + 17 zero-padded to
        // 14 digits, so office 1 gets 2200000000000147.
        const QString account = QStringLiteral("22%1").arg(i * 130 + 17, 14, 10, QLatin1Char('0'));
        // Each insert returns the office's row id, in kOffices order.
        ids.offices.push_back(offices.add({{"nazwa", text(o.name)},
                                           {"DRachLk", fundor::AccountCheckFor(bank, account)},
                                           {"DRachBank", bank}, {"DRachunek", account},
                                           {"Kod", text(o.postcode)}, {"Miejscowosc", text(o.town)},
                                           {"Ulica", text(o.street)}, {"Nrdomu", text(o.house)}}));
    }

    // The company's NIP comes from the same function as the contractors', fed 77 where they get
    // 1000 and up.
    const QString nip = fundor::NipFor(77);
    // A single company row, whose tax office is the first office inserted.
    TableWriter(db, "dbfir").add(
        {{"OsobaFizyczna", kNo}, {"nazwa", text("Zakład Usług Technicznych Orkan Sp. z o.o.")},
         {"Skrot", text("ZUT Orkan")}, {"NIP", nip}, {"Regon", text("147359626")}, {"Kraj", text("Polska")},
         {"Wojewodztwo", text("mazowieckie")}, {"Powiat", text("Warszawa")}, {"Gmina", text("Warszawa")},
         {"Ulica", text("Puławska")}, {"Nrdomu", text("145")}, {"Nrlokalu", text("12")}, {"Kod", text("02-715")},
         {"Miejscowosc", text("Warszawa")}, {"Poczta", text("Warszawa")}, {"Indusk", integer(ids.offices[0])},
         {"Telefon", text("22 555 40 10")}, {"Email", text("biuro@orkan.example.com")},
         {"Www", text("www.orkan.example.com")},
         {"Naglowek1", text("Zakład Usług Technicznych Orkan Sp. z o.o.")},
         {"Naglowek2", text("ul. Puławska 145/12, 02-715 Warszawa")},
         {"Naglowek3", QStringLiteral("tel. 22 555 40 10, NIP ") + nip}});

    TableWriter groups(db, "swgzb");
    // Group ids in kGroups order, indexed later by the drawn group.
    for (const char* name : kGroups) ids.groups.push_back(groups.add({{"nazwa", text(name)}}));

    TableWriter forms(db, "swfpl");
    for (const PaymentForm& f : kPaymentForms)
        ids.paymentForms.push_back(
            forms.add({{"nazwa", text(f.name)}, {"AutoRozlicz", yesNo(f.cash)}, {"BezTerminu", yesNo(f.cash)}}));

    TableWriter terms(db, "swdni");
    // The term dictionary is keyed by the number of days itself.
    for (const int days : kTermDays)
        terms.add({{"Inddni", integer(days)}, {"nazwa", QStringLiteral("%1 dni").arg(days)}});

    TableWriter sources(db, "swgum");
    // Keyed explicitly, so a definition's source value 6 or 7 refers to these rows; 9 is inserted
    // but no definition uses it.
    sources.add({{"Indgum", integer(6)}, {"nazwa", text("Działalność wykonywana osobiście")}});
    sources.add({{"Indgum", integer(7)}, {"nazwa", text("Prawa autorskie i inne prawa")}});
    sources.add({{"Indgum", integer(9)}, {"nazwa", text("Inne źródła")}});

    TableWriter markers(db, "swwks");
    // Bills store the marker's symbol, not a row id, so no ids are kept.
    for (const Marker& m : kMarkers)
        markers.add({{"Indprg", text("QV")}, {"Indwks", text(m.symbol)}, {"nazwa", text(m.name)}});

    TableWriter definitions(db, "swumo");
    for (const Definition& d : kDefinitions) {
        // A rate the definition does not apply is stored as null, not as zero.
        const auto rate = [](bool on, double r) { return on ? dao::Value(r) : dao::Null(); };
        // The definition stores tax and deducted health at the last year's rates, while each bill
        // uses its own year's rates.
        ids.definitions.push_back(definitions.add(
            {{"symbol", text(d.symbol)}, {"nazwa", text(d.name)}, {"Aktywny", kYes}, {"Indgum", integer(d.source)},
             {"RachStandard", yesNo(d.standardBill)}, {"RachDrukPot", yesNo(d.standardBill)},
             {"RachDrukRach", yesNo(d.standardBill)}, {"RachDrukWyp", kNo}, {"RachDrukOsw", yesNo(d.standardBill)},
             {"RachDrukStr", kNo}, {"RachTresc", d.standardBill ? dao::Null() : text(kBillTemplate)},
             {"PodKoszProc", d.cost}, {"PodStawProc", taxRate(kLastYear)}, {"UbZdPraLicz", yesNo(d.health)},
             {"UbZdPraProc", rate(d.health, kHealth)}, {"PodZdroProc", rate(d.health, healthDeducted(kLastYear))},
             {"UbSpoPraLicz", yesNo(d.social)}, {"UbEmPraProc", rate(d.social, kEmPra)},
             {"UbRePraProc", rate(d.social, kRePra)}, {"UbChPraProc", rate(d.social, kChPra)},
             {"UbSpoFirLicz", yesNo(d.employer)}, {"UbEmFirProc", rate(d.employer, kEmFir)},
             {"UbReFirProc", rate(d.employer, kReFir)}, {"UbWyFirProc", rate(d.employer, kWyFir)},
             {"UbFPFirProc", rate(d.employer, kFPFir)}, {"UbFGFirProc", rate(d.employer, kFGFir)},
             {"Indoso", text("AD")}}));
    }

    // Allowed definitions are stored as their row ids joined by semicolons, for example 3;4 when
    // those ids are 3 and 4.
    TableWriter registers(db, "swrum");
    for (const Register& r : kRegisters) {
        QStringList allowed;
        for (int d : r.definitions) allowed << QString::number(ids.definitions[size_t(d)]);
        ids.registers.push_back(registers.add(
            {{"nazwa", text(r.name)}, {"Dokumenty", allowed.join(QLatin1Char(';'))}, {"NumAuto", kYes},
             {"NumEdycja", kYes}, {"NumSzablon", text(r.numberTemplate)}, {"NumMiesieczna", yesNo(r.monthly)},
             {"UmoRep", text("[Nazwa użytkownika]")}}));
    }

    // Twelve month rows for every year from the first to the last, named in Polish.
    TableWriter periods(db, "dboko");
    for (int year = kFirstYear; year <= kLastYear; ++year)
        for (int month = 1; month <= 12; ++month)
            periods.add({{"miesiac", integer(month)}, {"rok", integer(year)}, {"nazwa", text(kMonthNames[month - 1])}});
    return ids;
}

// --- contractors -------------------------------------------------------------------------------

std::vector<Contractor> addContractors(dao::Database& db, const Ids& ids, int count, Random& rnd) {
    std::vector<Contractor> out;
    out.reserve(size_t(count));
    // A copy of the town weights as a plain int array, the form weighted takes.
    int townWeights[std::size(kTowns)];
    for (size_t i = 0; i < std::size(kTowns); ++i) townWeights[i] = kTowns[i].weight;
    TableWriter writer(db, "swbio");
    for (int i = 0; i < count; ++i) {
        // The draws happen in this fixed order for each contractor. Adding or moving one changes
        // every value after it, and with it the whole database a size produces.
        const bool female = rnd.chance(50);
        const int group = rnd.weighted(kGroupWeights);
        QString surname = QString::fromUtf8(female ? rnd.pick(kSurnames).female : rnd.pick(kSurnames).male);
        // One woman in twenty gets a second, feminine surname joined by a hyphen.
        if (female && rnd.chance(5)) surname += QLatin1Char('-') + QString::fromUtf8(rnd.pick(kSurnames).female);
        const QString first = QString::fromUtf8(female ? rnd.pick(kWomen) : rnd.pick(kMen));
        const int age = group == kStudentsGroup  ? rnd.between(19, 25)
                        : group == kRetiredGroup ? rnd.between(66, 80)
                                                 : rnd.between(22, 64);
        // Born in the year that lies age years before the last year, on a day 0 to 364 days after
        // 1 January.
        const QDate birth = QDate(kLastYear - age, 1, 1).addDays(rnd.below(365));
        const Town& town = kTowns[size_t(rnd.weighted(townWeights))];
        // Joins the prefix with a three-digit draw from the town's range. Kraków's range starts at
        // 1, so a draw of 7 gives 31-007.
        const QString postcode = QStringLiteral("%1%2")
                                     .arg(QString::fromUtf8(town.postcodePrefix))
                                     .arg(rnd.between(town.low, town.high), 3, 10, QLatin1Char('0'));
        const QString street = QString::fromUtf8(rnd.pick(kStreets));
        const QString house = QString::number(rnd.between(1, 150));
        const QString flat = rnd.chance(60) ? QString::number(rnd.between(1, 120)) : QString();
        const Bank& bank = rnd.pick(kBanks);
        const QString bankNumber = QString::fromUtf8(bank.number);
        const QString account = digitsOf(rnd, 16);
        const QString townName = QString::fromUtf8(town.name);
        const QString email =
            QStringLiteral("%1.%2%3@example.com").arg(asciiLower(first), asciiLower(surname)).arg(i + 1);

        // About three in ten contractors get a NIP, derived from 1000 + i, and one in twenty is
        // inactive.
        const qint64 id = writer.add(
            {{"NIP", rnd.chance(30) ? dao::Value(fundor::NipFor(1000 + i)) : dao::Null()},
             {"Indgzb", integer(ids.groups[size_t(group)])}, {"Nazwisko", surname}, {"Imie", first},
             {"rodzaj", text(group == kWorkersGroup ? "W" : "O")}, {"DokRodzaj", text("1")},
             {"DokNumer", QStringLiteral("%1%2%3%4")
                              .arg(QChar(u'A' + rnd.below(26)))
                              .arg(QChar(u'A' + rnd.below(26)))
                              .arg(QChar(u'A' + rnd.below(26)))
                              .arg(digitsOf(rnd, 6))},
             {"PESEL", fundor::PeselFor(birth, i, female)},
             {"Zawod", text(group == kStudentsGroup ? "student" : rnd.pick(kOccupations))},
             {"ImieOjca", text(rnd.pick(kMen))}, {"ImieMatki", text(rnd.pick(kWomen))}, {"Dataur", birth},
             {"Miejsceur", text(rnd.pick(kTowns).name)}, {"Kraj", text("Polska")}, {"Wojewodztwo", text(town.province)},
             {"Powiat", text(town.district)}, {"Kod", postcode}, {"Miejscowosc", townName}, {"Gmina", townName},
             {"Ulica", street}, {"Nrdomu", house}, {"Nrlokalu", flat.isEmpty() ? dao::Null() : dao::Value(flat)},
             {"Poczta", townName}, {"Indusk", integer(ids.offices[size_t(town.office)])}, {"Bank", text(bank.name)},
             {"RachLk", fundor::AccountCheckFor(bankNumber, account)}, {"RachBank", bankNumber}, {"Rachunek", account},
             {"Telefon", QStringLiteral("%1%2 %3 %4")
                             .arg(rnd.pick({5, 6, 7, 8}))
                             .arg(digitsOf(rnd, 2), digitsOf(rnd, 3), digitsOf(rnd, 3))},
             {"Faks", dao::Null()}, {"Email", rnd.chance(80) ? dao::Value(email) : dao::Null()},
             {"Uwagi", rnd.chance(3) ? text("Oświadczenie o statusie ubezpieczeniowym złożone") : dao::Null()},
             {"Aktywny", yesNo(!rnd.chance(5))}, {"Indoso", text("AD")},
             {"Datazap", stamp(QDate(kFirstYear, 1, 1).addDays(rnd.below(60)), rnd)}});
        // The same address text the contract copies: postcode, town, street and house, plus /flat
        // when there is one.
        QString address = postcode + QLatin1Char(' ') + townName + QLatin1Char(' ') + street + QLatin1Char(' ') + house;
        if (!flat.isEmpty()) address += QLatin1Char('/') + flat;
        out.push_back({id, surname + QLatin1Char(' ') + first, address});
    }
    return out;
}

// --- contracts ---------------------------------------------------------------------------------

std::vector<Contract> addContracts(dao::Database& db, const Ids& ids, const std::vector<Contractor>& contractors,
                                   int count, Random& rnd) {
    // Contracts are dated up to half a year before the end, so that their bills fit the periods.
    const QDate first(kFirstYear, 1, 2);
    // Contracts start no later than 30 June of the last year; lasting at most six months, they end
    // within that year.
    const int span = int(first.daysTo(QDate(kLastYear, 6, 30)));
    // Contracts are drawn first and numbered after sorting, since numbers must follow date order.
    std::vector<Contract> contracts(static_cast<size_t>(count));
    for (Contract& c : contracts) {
        // The register is drawn first, then a definition among those it allows, so a contract
        // never gets a definition its register excludes.
        c.reg = rnd.weighted(kRegisterWeights);
        const auto& allowed = kRegisters[c.reg].definitions;
        c.definition = allowed[size_t(rnd.below(int(allowed.size())))];
        c.contractor = rnd.below(int(contractors.size()));
        c.paymentForm = rnd.weighted(kPaymentWeights);
        c.days = kPaymentForms[c.paymentForm].cash ? 0 : rnd.pick(kTermDays);
        // A Saturday or Sunday is moved back to the Friday before it by the loop that follows.
        c.date = first.addDays(rnd.below(span + 1));
        while (c.date.dayOfWeek() > 5) c.date = c.date.addDays(-1);
        c.from = c.date;
        // Ends the day before the same day 1 to 6 months later: a contract starting on the 10th
        // for two months ends on the 9th two months on.
        c.to = c.date.addMonths(rnd.between(1, 6)).addDays(-1);
        // Gross from 300 to 15000 in steps of 50.
        c.gross = rnd.between(6, 300) * 50.0;
    }
    // Entered in date order, numbered per register and period in that order.
    std::stable_sort(contracts.begin(), contracts.end(),
                     [](const Contract& a, const Contract& b) { return a.date < b.date; });
    // A fresh numbering: contracts and bills each count from 1 within their own register and
    // period.
    Numbering numbering;
    TableWriter writer(db, "umumo");
    for (Contract& c : contracts) {
        const Register& r = kRegisters[c.reg];
        c.number = documentNumber(r, numbering.next(c.reg, r, c.date), c.date);
        const Contractor& who = contractors[size_t(c.contractor)];
        const Definition& definition = kDefinitions[c.definition];
        // The term rule is drawn from the pair for the contract's kind: indexes 0 and 1 for
        // mandate, 2 and 3 for work. Contracts before the last year are stored with wskzam set to
        // yes.
        writer.add({{"Indrum", integer(ids.registers[size_t(c.reg)])}, {"Numer", c.number}, {"Data", c.date},
                    {"Indumo", integer(ids.definitions[size_t(c.definition)])}, {"Dataod", c.from}, {"Datado", c.to},
                    {"WartBrutto", c.gross}, {"Przedmiot", text(rnd.pick(kSubjects))},
                    {"Obowiazki", text(rnd.chance(30) ? "Zapewnienie materiałów i dostępu do pomieszczeń" : "")},
                    {"Indfpl", integer(ids.paymentForms[size_t(c.paymentForm)])}, {"Dniplat", double(c.days)},
                    {"Terplat", c.days ? text(kDueRules[definition.work * 2 + rnd.below(2)]) : dao::Null()},
                    {"Indbio", integer(who.id)},
                    {"Nazbio", who.name}, {"Adrbio", who.address}, {"Edycja", kNo}, {"UmoTresc", dao::Null()},
                    {"Uwagi", rnd.chance(5) ? text("Umowa podpisana w siedzibie firmy") : dao::Null()},
                    {"miesiac", integer(c.date.month())}, {"rok", integer(c.date.year())}, {"Indoso", text("AD")},
                    {"Datazap", stamp(c.date, rnd)}, {"wskzam", yesNo(c.date.year() < kLastYear)}});
    }
    return contracts;
}

// --- bills -------------------------------------------------------------------------------------

void addBills(dao::Database& db, const Ids& ids, const std::vector<Contractor>& contractors,
              const std::vector<Contract>& contracts, int count, Random& rnd) {
    // Bills fall on contracts at random (some have none, some several); a contract's bills share
    // its amount and are spread over its period.
    std::vector<int> perContract(contracts.size(), 0);
    // Each bill falls on a uniformly drawn contract. There must be contracts whenever there are
    // bills, which GenerateCompany checks before calling.
    for (int i = 0; i < count; ++i) ++perContract[size_t(rnd.below(int(contracts.size())))];
    std::vector<Bill> bills;
    bills.reserve(size_t(count));
    for (size_t c = 0; c < contracts.size(); ++c) {
        const Contract& k = contracts[c];
        const int n = perContract[c];
        const qint64 length = k.from.daysTo(k.to);
        double left = k.gross;
        for (int j = 0; j < n; ++j) {
            // Equal shares rounded to cents, with the last taking what is left: 1000 over 3 gives
            // 333.33, 333.33 and 333.34.
            const double gross = j + 1 == n ? money(left) : money(k.gross / n);
            left -= gross;
            // Places bills at the ends of equal parts: a 59-day contract with 2 bills puts them 29
            // and 59 days after its start, the last on its end.
            QDate date = k.from.addDays(length * (j + 1) / n);
            if (date > kEnd) date = kEnd;
            bills.push_back({int(c), date, gross});
        }
    }
    // Bills are numbered in date order; the stable sort keeps contract order among bills of the
    // same day.
    std::stable_sort(bills.begin(), bills.end(), [](const Bill& a, const Bill& b) { return a.date < b.date; });

    Numbering numbering;
    TableWriter writer(db, "umrch");
    // Bills dated 75 days or more before the end are paid if their payment date falls by the end;
    // later ones are paid only three times in ten.
    const QDate paidUntil = kEnd.addDays(-75);
    for (const Bill& b : bills) {
        const Contract& k = contracts[size_t(b.contract)];
        const Definition& d = kDefinitions[k.definition];
        const Register& r = kRegisters[k.reg];
        const int year = b.date.year();
        // Bills take their contract's register but are numbered by their own date.
        const QString number = documentNumber(r, numbering.next(k.reg, r, b.date), b.date);
        const double g = b.gross;

        // For a UZ bill of 1000, the contractor's pension, disability and sickness parts are
        // 97.60, 15.00 and 24.50, 137.10 in all.
        const double em = d.social ? money(g * kEmPra / 100) : 0, re = d.social ? money(g * kRePra / 100) : 0,
                     ch = d.social ? money(g * kChPra / 100) : 0;
        const double social = em + re + ch;
        // In the example the income is 862.90, the base for costs and health.
        const double income = g - social;
        // The example's 20 % cost is 172.58.
        const double cost = money(income * d.cost / 100);
        // The example's 9 % health is 77.66.
        const double health = d.health ? money(income * kHealth / 100) : 0;
        const double healthOff = d.health ? money(income * healthDeducted(year) / 100) : 0;
        // The base is rounded to whole złoty: 862.90 − 172.58 = 690.32 gives 690.
        const double base = whole(income - cost);
        // At 12 % the example's tax is 82.80; at the first year's 17 % it is 117.30.
        const double tax = money(base * taxRate(year) / 100);
        // The advance is in whole złoty and never below zero. After the first year the example
        // gives 83; in the first year 117.30 less the 66.87 deducted is 50.43, so 50.
        const double advance = std::max(0.0, whole(tax - healthOff));
        // The example's net after the first year is 1000 − 137.10 − 77.66 − 83 = 702.24.
        const double net = money(g - social - health - advance);
        // Employer parts are taken from the gross, not the income.
        const double emF = d.employer ? money(g * kEmFir / 100) : 0, reF = d.employer ? money(g * kReFir / 100) : 0,
                     wyF = d.employer ? money(g * kWyFir / 100) : 0, fpF = d.employer ? money(g * kFPFir / 100) : 0,
                     fgF = d.employer ? money(g * kFGFir / 100) : 0;
        // A cash contract has no due date, and its bill counts as paid on the bill's date.
        const QDate due = k.days ? b.date.addDays(k.days) : QDate();
        const QDate paidOn = due.isValid() ? due : b.date;
        // A bill is paid only if its payment date falls on or before the end. It is then always
        // paid when dated before paidUntil, and otherwise paid with a 30 % chance.
        const bool paid = paidOn <= kEnd && (b.date < paidUntil || rnd.chance(30));
        const auto amount = [](bool on, double v) { return on ? dao::Value(v) : dao::Null(); };

        QString billText;
        // Only non-standard definitions get a filled text; the others store null.
        if (!d.standardBill) {
            billText = QString::fromUtf8(kBillTemplate);
            // Each placeholder is replaced everywhere it occurs. The amount uses a decimal comma,
            // so 1234.5 becomes 1234,50.
            billText.replace(QStringLiteral("@NumerRachunku"), number)
                .replace(QStringLiteral("@NumerUmowy"), k.number)
                .replace(QStringLiteral("@DataUmowy"), k.date.toString(QStringLiteral("dd.MM.yyyy")))
                .replace(QStringLiteral("@Wykonawca"), contractors[size_t(k.contractor)].name)
                .replace(QStringLiteral("@Kwota"),
                         QString::number(g, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')));
        }

        // The work date is up to 3 days before the bill but never before the contract starts.
        // PIT-8A applies to a gross of at most 200 without social contributions, else PIT-4. Paid
        // bills record the net as paid.
        writer.add({{"Indrum", integer(ids.registers[size_t(k.reg)])}, {"numer", number}, {"Data", b.date},
                    {"Inddok", text("RACH")}, {"numumo", k.number}, {"RachStandard", yesNo(d.standardBill)},
                    {"RachTresc", d.standardBill ? dao::Null() : dao::Value(billText)}, {"WartBrutto", g},
                    {"Indfpl", integer(ids.paymentForms[size_t(k.paymentForm)])},
                    {"Dniplat", k.days ? dao::Value(double(k.days)) : dao::Null()},
                    {"Datawyk", std::max(k.from, b.date.addDays(-rnd.below(4)))},
                    {"Terplat", due.isValid() ? dao::Value(due) : dao::Null()},
                    {"UbSpoPraLicz", yesNo(d.social)}, {"UbSpoPraPodst", amount(d.social, g)},
                    {"UbEmPraProc", amount(d.social, kEmPra)}, {"UbEmPraWart", amount(d.social, em)},
                    {"UbRePraProc", amount(d.social, kRePra)}, {"UbRePraWart", amount(d.social, re)},
                    {"UbChPraProc", amount(d.social, kChPra)}, {"UbChPraWart", amount(d.social, ch)},
                    {"UbSpoPraWart", amount(d.social, money(social))}, {"PodPrzychod", money(income)},
                    {"PodPodstawa", base}, {"PodKoszProc", d.cost}, {"PodKoszWart", cost},
                    {"PodStawProc", taxRate(year)}, {"PodWartosc", tax},
                    {"PodZdroProc", amount(d.health, healthDeducted(year))},
                    {"PodZdroWart", amount(d.health, healthOff)},
                    {"PodZaliczka", advance}, {"UbSpoFirLicz", yesNo(d.employer)},
                    {"UbSpoFirPodst", amount(d.employer, g)}, {"UbEmFirProc", amount(d.employer, kEmFir)},
                    {"UbEmFirWart", amount(d.employer, emF)}, {"UbReFirProc", amount(d.employer, kReFir)},
                    {"UbReFirWart", amount(d.employer, reF)}, {"UbWyFirProc", amount(d.employer, kWyFir)},
                    {"UbWyFirWart", amount(d.employer, wyF)}, {"UbFPFirProc", amount(d.employer, kFPFir)},
                    {"UbFPFirWart", amount(d.employer, fpF)}, {"UbFGFirProc", amount(d.employer, kFGFir)},
                    {"UbFGFirWart", amount(d.employer, fgF)},
                    {"UbSpoFirWart", amount(d.employer, money(emF + reF + wyF + fpF + fgF))},
                    {"UbZdPraLicz", yesNo(d.health)}, {"UbZdPraPodst", amount(d.health, money(income))},
                    {"UbZdPraProc", amount(d.health, kHealth)}, {"UbZdPraWart", amount(d.health, health)},
                    {"WartNetto", net}, {"Zaplacono", paid ? net : 0.0},
                    {"Datazaplaty", paid ? dao::Value(paidOn) : dao::Null()},
                    {"Indwks", rnd.chance(40) ? text(rnd.pick(kMarkers).symbol) : dao::Null()},
                    {"PIT", text(g <= 200 && !d.social ? "PIT-8A" : "PIT-4")}, {"Indgum", integer(d.source)},
                    {"Uwagi", dao::Null()}, {"miesiac", integer(b.date.month())}, {"Rok", integer(year)},
                    {"Indoso", text("AD")}, {"Datazap", stamp(b.date, rnd)}, {"wskzam", yesNo(year < kLastYear)}});
    }
}

// Row counts for one database size.
struct Size {
    int contractors, contracts, bills;
};

// The cached database holds every table at its size and the structure the program needs, every
// index included; anything else (an interrupted run, an older structure) is made again.
bool complete(const QString& path, const Size& size) {
    // A missing file counts as incomplete; otherwise the file is opened and checked.
    if (!QFileInfo::exists(path)) return false;
    auto ws = dao::DBEngine::CreateWorkspace(QStringLiteral("bench-check"));
    bool ok = false;
    try {
        auto db = ws->OpenDatabase(path, dao::OpenOptions{false, true, QString()});
        auto rs = db->OpenRecordset(QStringLiteral(
                                        "SELECT (SELECT COUNT(*) FROM swbio), (SELECT COUNT(*) FROM umumo), "
                                        "(SELECT COUNT(*) FROM umrch), (SELECT COUNT(*) FROM dbprg "
                                        "WHERE indprg = 'QV' AND VerMajor = 2 AND VerMinor = 4)"),
                                    dao::RecordsetType::ForwardOnly);
        // Each table must hold exactly its size, and there must be one program row for QV at
        // version 2.4.
        ok = rs->Get(0).toLongLong() == size.contractors && rs->Get(1).toLongLong() == size.contracts &&
             rs->Get(2).toLongLong() == size.bills && rs->Get(3).toLongLong() == 1;
        rs->Close();
        // Every index the structure declares, also one added within the same version.
        QStringList indexes;
        rs = db->OpenRecordset(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index'"),
                               dao::RecordsetType::ForwardOnly);
        // Names are lowered on both sides, so case never decides a match.
        for (; !rs->IsEOF(); rs->MoveNext()) indexes << rs->Get(0).toString().toLower();
        rs->Close();
        // Each index of each declared table must exist under the name IndexName gives it.
        for (const fundor::Table& t : fundor::Tables())
            for (const QStringList& index : t.indexes) ok = ok && indexes.contains(fundor::IndexName(t, index).toLower());
    } catch (const std::exception&) {
    }
    // Closed before returning, so the caller can remove the file.
    ws->Close();
    return ok;
}

// A hard link keeps the file one (no copy of 140 MB) while its name, and so its lock file, is the
// run's own.
QString linkInRun(const QString& path) {
    // The link takes the cached file's name inside the run's folder. A leftover of that name is
    // removed first, since link refuses an existing target.
    const QString link = RunPath(QFileInfo(path).fileName());
    QFile::remove(link);
    // When linking fails, for instance across file systems, a full copy is made instead.
    if (::link(QFile::encodeName(path).constData(), QFile::encodeName(link).constData()) != 0 &&
        !QFile::copy(path, link))
        throw std::runtime_error("cannot link the benchmark database into the run's folder");
    return link;
}

QString companyPath(int scale) {
    // 10x takes the large counts as they are; 1x divides each by ten.
    const int part = scale == 10 ? 1 : 10;
    const Size size{kLargeContractors / part, kLargeContracts / part, kLargeBills / part};
    // The file is named by thousands of bills: 20000 bills give zelmor-bench-20k.db.
    const QString name = QStringLiteral("zelmor-bench-%1k.db").arg(size.bills / 1000);
    // Cached in the system's temporary folder, so later runs reuse it.
    const QString cached = QDir(QDir::tempPath()).filePath(name);
    if (QFileInfo::exists(cached)) {
        const QString link = linkInRun(cached);
        // The link has the same path the new file is made at below, so a cache that fails the
        // check loses its link before the generation.
        if (complete(link, size)) return link;
        QFile::remove(link);
    }
    // Made in the run's folder, so that neither an unfinished file nor its lock file outlives the
    // run, and moved into the cache when whole.
    const QString made = RunPath(name);
    QElapsedTimer timer;
    timer.start();
    // Generated at that path in the run's folder.
    GenerateCompany(made, size.contractors, size.contracts, size.bills);
    std::fprintf(stderr, "generated %s in %.2f s\n", qPrintable(cached), double(timer.elapsed()) / 1000.0);
    // rename replaces the cached file in one step. If it fails, the run keeps using its own copy,
    // which goes away with the run's folder.
    if (::rename(QFile::encodeName(made).constData(), QFile::encodeName(cached).constData()) != 0) return made;
    // Linked back into the run's folder, as on a cache hit.
    return linkInRun(cached);
}

}  // namespace

QString RunPath(const QString& name) {
    // Made once per process and removed with its contents at exit; the X's become a unique suffix.
    static const QTemporaryDir dir(QDir(QDir::tempPath()).filePath(QStringLiteral("zelmor-bench-run-XXXXXX")));
    // Checked on each call, so every caller gets the error when the folder could not be made.
    if (!dir.isValid()) throw std::runtime_error("cannot make the benchmark's temporary folder");
    return dir.filePath(name);
}

const QString& CompanyPath(int scale) {
    // Only the two scales companyPath knows are accepted.
    if (scale != 1 && scale != 10) throw std::invalid_argument("the benchmark companies are at 1x and 10x");
    if (scale == 10) {
        // A function-local static: made at most once per process, on first use, and initialised
        // only once even with several threads.
        static const QString large = companyPath(10);
        return large;
    }
    static const QString small = companyPath(1);
    return small;
}

void GenerateCompany(const QString& path, int contractors, int contracts, int bills) {
    // Contracts draw a contractor, and bills a contract, by below(size), which a zero size would
    // make divide by zero.
    if (contractors < 0 || contracts < 0 || bills < 0) throw std::invalid_argument("negative number of rows");
    if (contracts > 0 && contractors == 0) throw std::invalid_argument("contracts need contractors");
    if (bills > 0 && contracts == 0) throw std::invalid_argument("bills need contracts");

    // Creates the empty company structure at path before it is filled.
    fundor::CreateCompanyDatabase(path);
    auto ws = dao::DBEngine::CreateWorkspace(QStringLiteral("generator"));
    try {
        std::shared_ptr<dao::Database> db = ws->OpenDatabase(path, dao::OpenOptions{true, false, QString()});
        // Seeded by the counts, so the same counts always give the same rows, while different
        // sizes differ throughout.
        Random rnd(0x5a454c4d4f52ull + quint64(contractors) * 31 + quint64(contracts) * 17 + quint64(bills));

        // Four transactions in dependency order: each group's rows are committed before the next
        // group refers to their ids.
        dao::TransactionGuard dictionaries(*db);
        const Ids ids = addDictionaries(*db);
        dictionaries.Commit();

        dao::TransactionGuard people(*db);
        const std::vector<Contractor> who = addContractors(*db, ids, contractors, rnd);
        people.Commit();

        dao::TransactionGuard documents(*db);
        const std::vector<Contract> made = addContracts(*db, ids, who, contracts, rnd);
        documents.Commit();

        dao::TransactionGuard billing(*db);
        addBills(*db, ids, who, made, bills, rnd);
        billing.Commit();
        ws->Close();
    } catch (...) {
        // Closing errors are swallowed so the original exception is the one rethrown, and the
        // partial file is removed.
        try { ws->Close(); } catch (...) {}
        QFile::remove(path);
        throw;
    }
}

double ResidentMegabytes() {
    long pages = 0, resident = 0;
    // statm's second field is the number of resident pages; 25600 pages of 4096 bytes give 100 MB.
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        // A file that cannot be parsed gives 0.
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void ResetPeakResident() {
#ifdef __GLIBC__
    // Hands freed heap back to the system first, so the new peak starts from what is really in
    // use.
    malloc_trim(0);
#endif
    if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        // Writing 5 to clear_refs resets the kernel's peak resident size, VmHWM, to the current
        // size.
        std::fputs("5", f);
        std::fclose(f);
    }
}

double PeakResidentMegabytes() {
    long kb = 0;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        // Reads line by line until the VmHWM line, the peak resident set in kB; gives 0 when the
        // line is absent.
        while (std::fgets(line, sizeof line, f))
            if (std::sscanf(line, "VmHWM: %ld kB", &kb) == 1) break;
        std::fclose(f);
    }
    return double(kb) / 1024.0;
}

}  // namespace bench
