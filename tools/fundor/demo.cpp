// A small, realistic data set for trying the program out: the company, dictionaries, contractors
// with valid identification numbers, three contract definitions, one register and the periods of
// two years. Names, numbers and addresses are made up.
#include "fundor.h"
#include "internal.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <initializer_list>
#include <utility>
#include <vector>

namespace fundor {

using internal::Int;

namespace {

using Row = std::vector<std::pair<const char*, dao::Value>>;

// Builds "INSERT INTO table (c1, c2) VALUES (?, ?)" from the row's pairs in their order and binds
// the values as parameters. Table and column names go into the statement text as given. The
// returned id of the new row is what later rows store as a reference to it.
qint64 insert(dao::Database& db, const char* table, const Row& row) {
    QStringList columns, marks;
    dao::Params params;
    for (const auto& [column, value] : row) {
        columns << QString::fromUtf8(column);
        marks << QStringLiteral("?");
        params << value;
    }
    db.Execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                   .arg(QString::fromUtf8(table), columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
               params);
    return db.LastInsertId();
}

// Short helpers that keep the row literals readable; booleans are stored as -1 for yes and 0 for
// no, the same encoding the catalogue uses.
dao::Value text(const char* s) { return QString::fromUtf8(s); }
dao::Value rate(double r) { return r; }
const dao::Value kYes = Int(-1);
const dao::Value kNo = Int(0);

// An RTF document from paragraphs: a paragraph starting with "#" is a bold centred heading, one
// starting with ">" a line of a list of data, indented and not justified. Characters beyond ASCII
// go as \u escapes, so the text reads the same in any code page.
QString rtfDocument(std::initializer_list<const char*> paragraphs) {
    QString out = QStringLiteral("{\\rtf1\\ansi\\ansicpg1250\\deff0\\deflang1045\\uc1{\\fonttbl{\\f0\\fswiss\\fcharset238 DejaVu Sans;}}"
                                 "\\f0\\fs20\n");
    for (const char* p : paragraphs) {
        QString tekst = QString::fromUtf8(p);
        // An empty paragraph has no first character, so it is tested before at(0); it becomes an
        // empty justified paragraph, which prints as a blank line.
        const QChar znak = tekst.isEmpty() ? QChar() : tekst.at(0);
        const bool naglowek = znak == QLatin1Char('#');
        const bool wiersz = znak == QLatin1Char('>');
        // Only the marker is stripped; the rest of the text is kept as written.
        if (naglowek || wiersz) tekst.remove(0, 1);
        QString escaped;
        for (const QChar c : tekst) {
            if (c == QLatin1Char('\\') || c == QLatin1Char('{') || c == QLatin1Char('}')) escaped += QLatin1Char('\\') + c;
            else if (c.unicode() < 128) escaped += c;
            else escaped += QStringLiteral("\\u%1?").arg(qint16(c.unicode()));
        }
        // Headings are centred, bold and 14-point, then return to 10-point; list lines are
        // left-aligned and indented 360 twips, a quarter inch; plain paragraphs are justified.
        out += naglowek ? QStringLiteral("\\pard\\qc\\b\\fs28 %1\\b0\\fs20\\par\n").arg(escaped)
               : wiersz ? QStringLiteral("\\pard\\ql\\li360 %1\\par\n").arg(escaped)
                        : QStringLiteral("\\pard\\qj %1\\par\n").arg(escaped);
    }
    // Closes the group opened by {\rtf1.
    return out + QLatin1Char('}');
}

// The contract of mandate, the contract for specific work and the bill, with the placeholders the
// template editor offers. A field the user may leave empty stands alone after its label on a line
// of its own, so an empty one leaves a blank line of the form, never a gap inside a sentence. The
// rates are the definition's: the bill works the deductions out and the texts quote no figure.
QString mandateTemplate() {
    // The empty paragraph puts space above the dotted lines, and runs of blanks inside those lines
    // place the two signatures side by side.
    return rtfDocument({
        "#UMOWA ZLECENIE nr @UmowaNumer",
        "zawarta w dniu @UmowaData pomiędzy @PDawcaNazwa, @PDawcaAdres, NIP @PDawcaNIP, REGON @PDawcaREGON, "
        "reprezentowanym przez @PDawcaReprezentant, zwanym dalej Zleceniodawcą,",
        "a Panem/Panią @PracownikImie @PracownikNazwisko, zwanym(-ną) dalej Zleceniobiorcą, o danych:",
        ">Adres zamieszkania: @PracownikAdres",
        ">PESEL: @PracownikPESEL",
        ">NIP: @PracownikNIP",
        ">Data i miejsce urodzenia: @PracownikDataUr @PracownikMiejsceUr",
        ">Urząd skarbowy: @PracownikUrzadSkar",
        ">Rachunek bankowy: @PracownikRachBank",
        "§ 1. Zleceniodawca zleca, a Zleceniobiorca przyjmuje do wykonania zlecenie na warunkach:",
        ">Przedmiot zlecenia: @UmowaPrzedmiot",
        ">Początek wykonywania: @UmowaOkresOd",
        ">Zakończenie wykonywania: @UmowaOkresDo",
        ">Zleceniodawca udostępnia: @UmowaZobowiazania",
        "§ 2. Za wykonanie zlecenia Zleceniobiorcy przysługuje wynagrodzenie:",
        ">Kwota brutto (zł): @UmowaKwota",
        ">Słownie: @UmowaSlownieKwota",
        ">Forma płatności: @UmowaPlatnoscForma",
        ">Termin płatności: @UmowaPlatnoscTermin",
        "§ 3. Wynagrodzenie zostanie wypłacone na podstawie rachunku wystawionego przez Zleceniobiorcę. "
        "Od wynagrodzenia Zleceniodawca potrąca zaliczkę na podatek dochodowy oraz należne składki na "
        "ubezpieczenia według przepisów obowiązujących w dniu wypłaty; ich wyliczenie podaje rachunek.",
        "§ 4. W sprawach nieuregulowanych niniejszą umową mają zastosowanie przepisy Kodeksu cywilnego.",
        "§ 5. Umowę sporządzono w dwóch jednobrzmiących egzemplarzach, po jednym dla każdej ze stron.",
        ">Uwagi: @UmowaUwagi",
        "",
        "............................................                ............................................",
        "Zleceniodawca                                                      Zleceniobiorca",
        "Sporządził(a): @UzytkownikNazwa, dnia @DataAktualna",
    });
}

QString workTemplate() {
    // Keeps the mandate's layout, but § 3 names only the tax advance, which matches the work
    // definition below, where no insurance is computed.
    return rtfDocument({
        "#UMOWA O DZIEŁO nr @UmowaNumer",
        "zawarta w dniu @UmowaData pomiędzy @PDawcaNazwa, @PDawcaAdres, NIP @PDawcaNIP, "
        "reprezentowanym przez @PDawcaReprezentant, zwanym dalej Zamawiającym,",
        "a Panem/Panią @PracownikImie @PracownikNazwisko, zwanym(-ną) dalej Wykonawcą, o danych:",
        ">Adres zamieszkania: @PracownikAdres",
        ">PESEL: @PracownikPESEL",
        ">Rachunek bankowy: @PracownikRachBank",
        "§ 1. Zamawiający zamawia, a Wykonawca zobowiązuje się wykonać dzieło na warunkach:",
        ">Dzieło: @UmowaPrzedmiot",
        ">Rozpoczęcie wykonywania: @UmowaOkresOd",
        ">Przekazanie dzieła Zamawiającemu: @UmowaOkresDo",
        ">Zamawiający udostępnia: @UmowaZobowiazania",
        "§ 2. Za wykonanie dzieła Wykonawcy przysługuje wynagrodzenie:",
        ">Kwota brutto (zł): @UmowaKwota",
        ">Słownie: @UmowaSlownieKwota",
        ">Forma płatności: @UmowaPlatnoscForma",
        ">Termin płatności: @UmowaPlatnoscTermin",
        "§ 3. Wynagrodzenie zostanie wypłacone na podstawie rachunku wystawionego przez Wykonawcę. "
        "Od wynagrodzenia Zamawiający potrąca zaliczkę na podatek dochodowy według przepisów obowiązujących "
        "w dniu wypłaty; jej wyliczenie podaje rachunek.",
        "§ 4. W sprawach nieuregulowanych niniejszą umową mają zastosowanie przepisy Kodeksu cywilnego.",
        ">Uwagi: @UmowaUwagi",
        "",
        "............................................                ............................................",
        "Zamawiający                                                           Wykonawca",
    });
}

QString billTemplate() {
    // All three definitions use this one bill; "@RachKalkulacja" stands alone without a marker, so
    // it is a justified paragraph rather than an indented list line.
    return rtfDocument({
        "#RACHUNEK nr @RachNumer z dnia @RachData",
        "dla @PDawcaNazwa, @PDawcaAdres, NIP @PDawcaNIP",
        "od @PracownikImie @PracownikNazwisko:",
        ">Adres zamieszkania: @PracownikAdres",
        ">PESEL: @PracownikPESEL",
        ">NIP: @PracownikNIP",
        ">Urząd skarbowy: @PracownikUrzadSkar",
        "za wykonanie pracy zgodnie z umową nr @UmowaNumer z dnia @UmowaData:",
        ">Przedmiot umowy: @UmowaPrzedmiot",
        ">Okres wykonywania od: @UmowaOkresOd",
        ">Okres wykonywania do: @UmowaOkresDo",
        ">Praca wykonana dnia: @RachWykData",
        ">Kwota brutto (zł): @RachBrutto",
        ">Składki na ubezpieczenia społeczne płatne przez zleceniobiorcę (zł): @RachUbSpoPra",
        ">Składka na ubezpieczenie zdrowotne (zł): @RachUbZdrPra",
        ">Zaliczka na podatek dochodowy (zł): @RachPodatek",
        "@RachKalkulacja",
        ">Do wypłaty (zł): @RachWyplata",
        ">Słownie: @RachSlownieWyplata",
        ">Forma płatności: @RachFormaPlat",
        ">Termin płatności: @RachTerPlat",
        ">Rachunek bankowy: @PracownikRachBank",
        ">Uwagi: @RachUwagi",
        "",
        "Stwierdzam wykonanie pracy zgodnie z umową.                 ............................................",
        "............................................                Podpis zleceniobiorcy (wykonawcy)",
        "Podpis zleceniodawcy (zamawiającego)",
    });
}

// Gives the numeric value of the i-th character; a non-digit would give -1 and spoil a checksum,
// and every caller here passes digits only.
int digit(const QString& s, int i) { return s.at(i).digitValue(); }

// REGON of 9 digits: weights 8 9 2 3 4 5 6 7, remainder 10 counts as 0.
QString regonFor(const QString& eight) {
    // Needs exactly eight digits. The second modulo folds a remainder of 10 to 0: a weighted sum
    // of 230 leaves 230 % 11 = 10, so the check digit is 0.
    static const int w[] = {8, 9, 2, 3, 4, 5, 6, 7};
    int sum = 0;
    for (int i = 0; i < 8; ++i) sum += w[i] * digit(eight, i);
    return eight + QString::number(sum % 11 % 10);
}

// A tax office row; its account together with kCentralBank forms the bank account whose check
// digits AccountCheckFor computes.
struct Office {
    const char* name;
    const char* postcode;
    const char* town;
    const char* street;
    const char* house;
    const char* account;  // 16 digits at the central bank
};

const Office kOffices[] = {
    {"Urząd Skarbowy Warszawa-Ursynów", "02-797", "Warszawa", "Wąwozowa", "28", "2200000000000000"},
    {"Urząd Skarbowy w Pruszkowie", "05-800", "Pruszków", "Kraszewskiego", "12", "2200000000000210"},
    {"Pierwszy Urząd Skarbowy w Krakowie", "31-148", "Kraków", "Wrocławska", "20", "2200000000001240"},
};
const char* const kCentralBank = "10101010";

// One demo contractor. office and group are indices into the vectors that addDemoRows fills, not
// database ids. An empty flat is stored as null.
struct Person {
    const char* surname;
    const char* firstName;
    bool female;
    QDate birth;
    const char* father;
    const char* mother;
    const char* occupation;
    const char* birthPlace;
    int office;        // index into kOffices
    int group;         // index into the groups below
    const char* province;
    const char* district;
    const char* postcode;
    const char* town;
    const char* street;
    const char* house;
    const char* flat;
    const char* document;
    const char* bank;
    const char* bankNumber;
    const char* account;
    const char* phone;
    const char* email;
};

const Person kPeople[] = {
    {"Kowalska", "Anna", true, QDate(1985, 3, 14), "Jan", "Maria", "księgowa", "Warszawa", 0, 0,
     "mazowieckie", "Warszawa", "02-786", "Warszawa", "Lanciego", "9", "41", "AYB482913",
     "Bank Spółdzielczy w Warszawie", "89110000", "1234560000000001", "601 234 567", "a.kowalska@example.com"},
    {"Nowak", "Piotr", false, QDate(1978, 11, 2), "Stanisław", "Teresa", "inżynier budownictwa", "Radom", 1, 1,
     "mazowieckie", "pruszkowski", "05-800", "Pruszków", "Ołówkowa", "3", "", "ARK120458",
     "Bank Rolniczy S.A.", "19402004", "5500123400000017", "602 345 678", "piotr.nowak@example.com"},
    {"Wiśniewski", "Tomasz", false, QDate(1992, 7, 21), "Andrzej", "Ewa", "grafik", "Kraków", 2, 1,
     "małopolskie", "Kraków", "31-154", "Kraków", "Długa", "44", "7", "AXT905512",
     "Bank Spółdzielczy w Krakowie", "86110001", "7700456700000022", "503 111 222", "t.wisniewski@example.com"},
    {"Wójcik", "Katarzyna", true, QDate(2001, 1, 9), "Marek", "Agnieszka", "studentka", "Warszawa", 0, 0,
     "mazowieckie", "Warszawa", "02-798", "Warszawa", "Belgradzka", "18", "112", "CAD301774",
     "Bank Spółdzielczy w Warszawie", "89110000", "1234560000000515", "512 987 654", "k.wojcik@example.com"},
    {"Kamińska", "Magdalena", true, QDate(1969, 5, 30), "Józef", "Halina", "tłumacz", "Piaseczno", 1, 1,
     "mazowieckie", "piaseczyński", "05-500", "Piaseczno", "Puławska", "27", "", "ABM667301",
     "Bank Rolniczy S.A.", "19402004", "5500123400000488", "604 555 101", "m.kaminska@example.com"},
    {"Lewandowski", "Marek", false, QDate(1956, 12, 15), "Henryk", "Zofia", "elektryk", "Płock", 0, 2,
     "mazowieckie", "Warszawa", "02-776", "Warszawa", "Wiolinowa", "5", "3", "ANC554208",
     "Bank Spółdzielczy w Warszawie", "89110000", "1234560000001022", "22 643 19 80", "m.lewandowski@example.com"},
    {"Zielińska", "Joanna", true, QDate(1999, 9, 3), "Krzysztof", "Beata", "programistka", "Tarnów", 2, 0,
     "małopolskie", "Kraków", "30-552", "Kraków", "Wielicka", "72", "15", "BDK418660",
     "Bank Spółdzielczy w Krakowie", "86110001", "7700456700000310", "698 202 303", "j.zielinska@example.com"},
    {"Szymański", "Łukasz", false, QDate(2003, 4, 27), "Paweł", "Dorota", "student", "Pruszków", 1, 0,
     "mazowieckie", "pruszkowski", "05-800", "Pruszków", "Bohaterów Warszawy", "11", "2", "CBE200917",
     "Bank Rolniczy S.A.", "19402004", "5500123400000953", "733 404 505", "l.szymanski@example.com"},
};

// Indexed by month - 1 when the periods are written.
const char* const kMonthNames[] = {"Styczeń", "Luty",     "Marzec",   "Kwiecień", "Maj",      "Czerwiec",
                                   "Lipiec",  "Sierpień", "Wrzesień", "Październik", "Listopad", "Grudzień"};

// COUNT(*) always yields one row, so Get(0) is read without an EOF check; a single row is enough
// to refuse, before any transaction begins.
void requireEmpty(dao::Database& db, const char* table) {
    auto rs = db.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromUtf8(table)),
                               dao::RecordsetType::ForwardOnly);
    const qint64 rows = rs->Get(0).toLongLong();
    rs->Close();
    if (rows > 0)
        throw Failure(QStringLiteral("the database already holds data (table %1); demo data go into a new database only")
                          .arg(QString::fromUtf8(table)));
}

void addDemoRows(dao::Database& db, const QDate& today) {
    // One timestamp is taken for every contractor's record date, so all demo rows share the same
    // moment.
    const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // "AD" is the built-in administrator that database creation writes; the demo's contractors and
    // definitions carry it in Indoso.
    const dao::Value admin = text("AD");

    // Office ids are collected in kOffices order, so Person::office indexes straight into this
    // vector; the company takes the first.
    std::vector<qint64> offices;
    for (const Office& o : kOffices) {
        const QString account = QString::fromUtf8(o.account);
        const QString bank = QString::fromUtf8(kCentralBank);
        offices.push_back(insert(db, "swusk",
                                 {{"nazwa", text(o.name)}, {"DRachLk", AccountCheckFor(bank, account)},
                                  {"DRachBank", bank}, {"DRachunek", account},
                                  {"Kod", text(o.postcode)}, {"Miejscowosc", text(o.town)},
                                  {"Ulica", text(o.street)}, {"Nrdomu", text(o.house)}}));
    }

    // The company uses seed 5 and the contractors use seeds from 100 up, so their generated
    // numbers start far apart; the same number is repeated in the third header line.
    const QString nip = NipFor(5);
    insert(db, "dbfir",
           {{"OsobaFizyczna", kNo}, {"nazwa", text("Pracownia Projektowa Lumen Sp. z o.o.")},
            {"Skrot", text("PP Lumen")}, {"NIP", nip}, {"Regon", regonFor(QStringLiteral("14602831"))},
            {"Kraj", text("Polska")}, {"Wojewodztwo", text("mazowieckie")}, {"Powiat", text("Warszawa")},
            {"Gmina", text("Warszawa")}, {"Ulica", text("Nowoursynowska")}, {"Nrdomu", text("154")},
            {"Nrlokalu", text("8")}, {"Kod", text("02-797")}, {"Miejscowosc", text("Warszawa")},
            {"Poczta", text("Warszawa")}, {"Indusk", Int(offices[0])}, {"Telefon", text("22 555 01 23")},
            {"Email", text("biuro@lumen.example.com")}, {"Www", text("www.lumen.example.com")},
            {"Naglowek1", text("Pracownia Projektowa Lumen Sp. z o.o.")},
            {"Naglowek2", text("ul. Nowoursynowska 154/8, 02-797 Warszawa")},
            {"Naglowek3", QStringLiteral("tel. 22 555 01 23, NIP ") + nip}});

    // Group ids are collected in this order; contractors of the third group (index 2) get rodzaj
    // "W", all others "O".
    std::vector<qint64> groups;
    for (const char* name : {"Zleceniobiorcy", "Wykonawcy dzieł", "Pracownicy firmy"})
        groups.push_back(insert(db, "swgzb", {{"nazwa", text(name)}}));

    insert(db, "swfpl", {{"nazwa", text("Gotówka")}, {"AutoRozlicz", kYes}, {"BezTerminu", kYes}});
    insert(db, "swfpl", {{"nazwa", text("Przelew")}, {"AutoRozlicz", kNo}, {"BezTerminu", kNo}});
    insert(db, "swfpl", {{"nazwa", text("Przekaz pocztowy")}, {"AutoRozlicz", kNo}, {"BezTerminu", kNo}});

    // The dictionary is keyed by the number of days itself, so 14 is stored with the name "14
    // dni".
    for (const int days : {7, 14, 21, 30})
        insert(db, "swdni", {{"Inddni", Int(days)}, {"nazwa", QStringLiteral("%1 dni").arg(days)}});

    // Rows of the income table of the PIT-11 form of the demo's year.
    const IncomeRows rows = IncomeRowsFor(today.year());
    // Rows are keyed by the form's row numbers for the year, not by an automatic id.
    insert(db, "swgum", {{"Indgum", Int(rows.personalActivity)}, {"nazwa", text("Działalność wykonywana osobiście")}});
    // When the year's table gives both the same number, the row goes in once, so its key is not
    // repeated.
    if (rows.mandate != rows.personalActivity)
        insert(db, "swgum", {{"Indgum", Int(rows.mandate)}, {"nazwa", text("Umowy zlecenia")}});
    insert(db, "swgum", {{"Indgum", Int(rows.copyright)}, {"nazwa", text("Prawa autorskie i inne prawa")}});
    insert(db, "swgum", {{"Indgum", Int(rows.other)}, {"nazwa", text("Inne źródła")}});

    // Accounting markers of this program's code in the family's shared table.
    for (const auto& [symbol, name] : {std::pair{"KO", "Koszty ogólne"}, std::pair{"KP", "Koszty projektów"},
                                       std::pair{"KS", "Koszty sprzedaży"}})
        insert(db, "swwks", {{"Indprg", text("QV")}, {"Indwks", text(symbol)}, {"nazwa", text(name)}});

    // Contractor i gets NIP seed 100 + i and PESEL serial 100 + 37·i, so the fourth (i = 3) gets
    // 103 and 211, and two people born on the same day still get different numbers.
    for (int i = 0; i < int(std::size(kPeople)); ++i) {
        const Person& p = kPeople[i];
        const QString account = QString::fromUtf8(p.account);
        const QString bank = QString::fromUtf8(p.bankNumber);
        const QString flat = QString::fromUtf8(p.flat);
        // The account's check digits are computed from the bank number and the account, so the
        // three stored parts always agree with each other.
        insert(db, "swbio",
               {{"NIP", NipFor(100 + i)}, {"Indgzb", Int(groups[p.group])}, {"Nazwisko", text(p.surname)},
                {"Imie", text(p.firstName)}, {"rodzaj", text(p.group == 2 ? "W" : "O")},
                {"DokRodzaj", text("1")}, {"DokNumer", text(p.document)},
                {"PESEL", PeselFor(p.birth, 100 + 37 * i, p.female)}, {"Zawod", text(p.occupation)},
                {"ImieOjca", text(p.father)}, {"ImieMatki", text(p.mother)},
                {"Dataur", p.birth.toString(Qt::ISODate)}, {"Miejsceur", text(p.birthPlace)},
                {"Kraj", text("Polska")}, {"Wojewodztwo", text(p.province)}, {"Powiat", text(p.district)},
                {"Kod", text(p.postcode)}, {"Miejscowosc", text(p.town)}, {"Gmina", text(p.town)},
                {"Ulica", text(p.street)}, {"Nrdomu", text(p.house)},
                {"Nrlokalu", flat.isEmpty() ? dao::Null() : dao::Value(flat)}, {"Poczta", text(p.town)},
                {"Indusk", Int(offices[p.office])}, {"Bank", text(p.bank)},
                {"RachLk", AccountCheckFor(bank, account)}, {"RachBank", bank}, {"Rachunek", account},
                {"Telefon", text(p.phone)}, {"Email", text(p.email)}, {"Aktywny", kYes},
                {"Indoso", admin}, {"Datazap", now}});
    }

    // Contract of mandate: cost 20%, tax 12%, health 9% (not deductible), social insurance of
    // both sides. Contract for specific work: cost and tax only.
    const Row mandateInsurance = {
        {"UbZdPraLicz", kYes},       {"UbZdPraProc", rate(9)},    {"PodZdroProc", rate(0)},
        {"UbSpoPraLicz", kYes},      {"UbEmPraProc", rate(9.76)}, {"UbRePraProc", rate(1.5)},
        {"UbChPraProc", rate(2.45)}, {"UbSpoFirLicz", kYes},      {"UbEmFirProc", rate(9.76)},
        {"UbReFirProc", rate(6.5)},  {"UbWyFirProc", rate(1.67)}, {"UbFPFirProc", rate(2.45)},
        {"UbFGFirProc", rate(0.1)}};
    // Builds a mandate definition from the shared fields and appends the insurance rates; only the
    // symbol, the name and the cost percentage vary, and it returns the new definition's id.
    const auto mandateDefinition = [&](const char* symbol, const char* name, double cost) {
        Row row = {{"symbol", text(symbol)}, {"nazwa", text(name)}, {"Aktywny", kYes},
                   {"Indgum", Int(rows.mandate)}, {"RachStandard", kYes}, {"RachDrukPot", kYes},
                   {"RachDrukRach", kYes}, {"RachDrukWyp", kNo}, {"RachDrukOsw", kYes}, {"RachDrukStr", kNo},
                   {"PodKoszProc", rate(cost)}, {"PodStawProc", rate(12)}, {"UmoTresc", mandateTemplate()},
                   {"RachTresc", billTemplate()}, {"Indoso", admin}};
        // No key of the base row appears among the insurance fields, so each column is named once
        // in the INSERT.
        row.insert(row.end(), mandateInsurance.begin(), mandateInsurance.end());
        return insert(db, "swumo", row);
    };
    // The cost is 20% of revenue; both mandate definitions share the 12% tax rate.
    const qint64 mandate = mandateDefinition("UZ", "Umowa zlecenie", 20);
    // A contract of mandate up to the PIT-8A limit (200 zł a month from one payer) bears the flat
    // tax: 12% of the revenue, no costs, nothing of the health contribution off the tax. A bill up
    // to the limit leaves the contributions out and takes these rates.
    const qint64 smallMandate = mandateDefinition("UZ200", "Umowa zlecenie do 200 zł", 0);
    // The three insurance switches are set to no and no insurance rates are written, so those
    // columns take their table defaults.
    const qint64 work = insert(
        db, "swumo",
        {{"symbol", text("UD")}, {"nazwa", text("Umowa o dzieło")}, {"Aktywny", kYes},
         {"Indgum", Int(rows.personalActivity)}, {"RachStandard", kYes}, {"RachDrukPot", kYes},
         {"RachDrukRach", kYes}, {"RachDrukWyp", kNo}, {"RachDrukOsw", kYes}, {"RachDrukStr", kNo},
         {"PodKoszProc", rate(20)}, {"PodStawProc", rate(12)}, {"UbZdPraLicz", kNo},
         {"UbSpoPraLicz", kNo}, {"UbSpoFirLicz", kNo}, {"UmoTresc", workTemplate()},
         {"RachTresc", billTemplate()}, {"Indoso", admin}});

    // The register lists the three definitions by id, joined with semicolons in the order mandate,
    // small mandate, work; ids 1, 2 and 3 would give "1;2;3".
    insert(db, "swrum",
           {{"nazwa", text("Umowy cywilnoprawne")},
            {"Dokumenty", QStringLiteral("%1;%2;%3").arg(mandate).arg(smallMandate).arg(work)},
            {"NumAuto", kYes}, {"NumEdycja", kYes}, {"NumSzablon", text("Numer/Miesiąc/Rok[4]")},
            {"NumMiesieczna", kNo}, {"UmoRep", text("[Nazwa użytkownika]")}});

    // Writes twelve periods for the year before `today` and twelve for its own year, 24 rows in
    // all, each named after its month.
    for (const int year : {today.year() - 1, today.year()})
        for (int month = 1; month <= 12; ++month)
            insert(db, "dboko", {{"miesiac", Int(month)}, {"rok", Int(year)}, {"nazwa", text(kMonthNames[month - 1])}});

    // The flat-tax limit of the demo's year, so that small bills of the demo go to PIT-8A.
    db.Execute(QStringLiteral("UPDATE dbpar SET wartosc = ? WHERE Indpar = 'UmoKwota8A'"),
               {Limit8AFor(today.year())});
}

}  // namespace

// Builds ten digits from the two-digit year, the month with its century offset, the day, a
// three-digit serial and a sex digit, then appends the check digit; the serial is taken modulo
// 1000, so 1100 and 100 give the same digits.
QString PeselFor(const QDate& birth, int serial, bool female) {
    // The century is carried in the month: +80 for the 1800s, +20 for the 2000s, +40, +60 after.
    const int century = birth.year() / 100;
    // A year in the 1900s adds nothing, while a January birth in the 2000s gets 1 + 20 = 21 in the
    // month field.
    const int monthOffset = century == 18 ? 80 : century == 19 ? 0 : (century - 19) * 20;
    // The sex digit is even for women and odd for men: serial 137 gives 137 % 5 = 2, hence 4 for a
    // woman and 5 for a man.
    const int sex = (serial % 5) * 2 + (female ? 0 : 1);
    QString pesel = QStringLiteral("%1%2%3%4%5")
                        .arg(birth.year() % 100, 2, 10, QLatin1Char('0'))
                        .arg(birth.month() + monthOffset, 2, 10, QLatin1Char('0'))
                        .arg(birth.day(), 2, 10, QLatin1Char('0'))
                        .arg(serial % 1000, 3, 10, QLatin1Char('0'))
                        .arg(sex);
    static const int w[] = {1, 3, 7, 9, 1, 3, 7, 9, 1, 3};
    int sum = 0;
    for (int i = 0; i < 10; ++i) sum += w[i] * digit(pesel, i);
    // The check digit brings the weighted sum up to a multiple of 10: a sum of 83 gives (10 - 3) %
    // 10 = 7, and a sum ending in 0 gives 0.
    return pesel + QString::number((10 - sum % 10) % 10);
}

// The result depends only on the seed. Multiplying by 7919 spreads consecutive seeds apart, and
// the modulo keeps each base between 521000000 and 529999999, so every base has nine digits. Seed
// 5 starts at 521000000 + 39595 = 521039595.
QString NipFor(int seed) {
    static const int w[] = {6, 5, 7, 2, 3, 4, 5, 6, 7};
    // Nine digits starting like a tax office code; a remainder of 10 has no check digit, so the
    // next number is taken.
    for (qint64 base = 521000000 + (qint64(seed) * 7919) % 9000000;; ++base) {
        const QString nine = QString::number(base);
        int sum = 0;
        for (int i = 0; i < 9; ++i) sum += w[i] * digit(nine, i);
        if (sum % 11 == 10) continue;
        const QString nip = nine + QString::number(sum % 11);
        // The ten digits are grouped 3-3-2-2, so 1234567890 would read 123-456-78-90.
        return QStringLiteral("%1-%2-%3-%4").arg(nip.mid(0, 3), nip.mid(3, 3), nip.mid(6, 2), nip.mid(8, 2));
    }
}

// Works one digit at a time and keeps the running remainder below 97, so the long number never
// needs a big integer. The check is 98 minus the remainder, padded to two digits, so a remainder
// of 96 gives "02". Both arguments must hold digits only.
QString AccountCheckFor(const QString& bank, const QString& account) {
    // ISO 13616 modulo 97 over bank, account and "PL00" ("P" = 25, "L" = 21).
    const QString number = bank + account + QStringLiteral("252100");
    int rest = 0;
    for (const QChar c : number) rest = (rest * 10 + c.digitValue()) % 97;
    return QStringLiteral("%1").arg(98 - rest, 2, 10, QLatin1Char('0'));
}

// The cases are tested from the latest year down, so each year takes the first threshold it
// reaches.
IncomeRows IncomeRowsFor(int year) {
    // The form of 2019 gave contracts of mandate a row of their own; the rows were cut again in
    // 2021 (internships) and 2022 (taxpayers of retirement age, maternity benefits).
    if (year >= 2022) return {5, 6, 9, 15};
    if (year == 2021) return {4, 5, 7, 10};
    if (year >= 2019) return {4, 5, 7, 8};
    return {6, 6, 8, 10};
}

// The value is text with a decimal comma and replaces the "0" default that database creation
// stores for UmoKwota8A.
QString Limit8AFor(int year) {
    // 200 zł since 2018; the program had no flat-tax limit to fill in for earlier years.
    return year >= 2018 ? QStringLiteral("200,00") : QStringLiteral("0");
}

// Adds the demo to an empty database at `path`, creating the file first when none exists. Both
// emptiness checks and all inserts come before the single commit, so a refusal or failure commits
// nothing. A file this call created is then deleted, while one it was given is kept.
void AddDemoData(const QString& path, const QString& password, const QDate& today) {
    const bool created = !QFileInfo::exists(path);
    if (created) CreateCompanyDatabase(path, password);
    auto ws = dao::DBEngine::CreateWorkspace(QStringLiteral("fundor"));
    try {
        std::shared_ptr<dao::Database> db = ws->OpenDatabase(path, dao::OpenOptions{true, false, password});
        requireEmpty(*db, "dbfir");
        requireEmpty(*db, "swbio");
        dao::TransactionGuard tx(*db);
        addDemoRows(*db, today);
        tx.Commit();
        // The workspace is closed on success, and again in the catch with its own errors swallowed
        // so that the original exception is the one rethrown.
        ws->Close();
    } catch (...) {
        try { ws->Close(); } catch (...) {}
        if (created) QFile::remove(path);  // a file this call made, not one it was given
        throw;
    }
}

}  // namespace fundor
