/*
 * Decides whether a PIT form printout (PIT-11, PIT-8A, PIT-4) is refused, words the refusals, and
 * builds the SQL for bills a printout leaves out. FormularzSzablonu matches a template to a form
 * by prefix. OdmowaFormularza checks the data for amounts that cannot be read. OdmowaSum checks
 * the exact sums of printed boxes against the money range. OdmowaPol checks laid-out figures too
 * wide for their box. Each refusal spells out at most core::kWymienionychNajwiecej entries and
 * hands the full count to core::Wymienione. Recordsets are opened forward-only and closed after
 * reading.
 */
#include "reports/nieczytelne.h"

#include "core/wyliczenie.h"
#include "platform/dao/kwotalimit.h"
#include "platform/report/report.h"

#include <QStringList>

#include <algorithm>
#include <iterator>

namespace reports {

namespace {

struct Formularz {
    const char* prefiks;  // of the catalogue's template names
    const char* nazwa;
};

// PIT-11 is still PIT-8B inside the program.
constexpr Formularz kFormularze[] = {
    {"rapPIT8B", "PIT-11"},
    {"rapPIT8A", "PIT-8A"},
    {"rapPIT4", "PIT-4"},
};

// The bill amount columns without their table. KwotyZestawienia prefixes them with "umrch.".
// PoleKwoty matches report columns against them in any letter case and takes the box name at the
// same index of kPolaKwot.
const char* const kKwoty[] = {"WartBrutto", "UbSpoPraWart", "PodKoszWart", "PodPodstawa",
                              "PodZaliczka", "UbZdPraWart", "PodZdroWart", "WartNetto"};

// Whether a row of the data holds a value the report cannot take. The form's sums come exact, as
// texts (SumaKwotDokladna), and are no such value whatever their size: one beyond the money range
// refuses the form only where it prints it (OdmowaSum). A sum over an amount that is no amount
// comes as an infinity, which is one.
bool Nieczytelne(dao::Database& db, const QString& sql, const dao::Params& params) {
    // report::ReadValue is handed `jest`, and both loops stop once it is set, so rows after the
    // first such value are not read.
    auto rs = db.OpenRecordset(sql, dao::RecordsetType::ForwardOnly, params);
    bool jest = false;
    for (; !jest && !rs->IsEOF(); rs->MoveNext())
        for (int i = 0; !jest && i < rs->FieldCount(); ++i) report::ReadValue(*rs, i, jest);
    rs->Close();
    return jest;
}

const Formularz* FormularzSzablonu(const QString& szablon) {
    // The first prefix matching in any letter case wins, so "rapPIT8B…" gives PIT-11. Any other
    // template gives nullptr, and every caller then refuses nothing.
    for (const Formularz& k : kFormularze)
        if (szablon.startsWith(QLatin1String(k.prefiks), Qt::CaseInsensitive)) return &k;
    return nullptr;
}

// The boxes of the amounts of kKwoty, in its order, as a refusal names them.
const char* const kPolaKwot[] = {"przychód (kwota brutto)",
                                 "składki na ubezpieczenia społeczne",
                                 "koszty uzyskania przychodu",
                                 "podstawa opodatkowania",
                                 "zaliczka na podatek",
                                 "składka na ubezpieczenie zdrowotne",
                                 "składka zdrowotna odliczona od podatku",
                                 "kwota do wypłaty"};
// Keeps the two tables paired by index: an amount added without its box name stops the build.
static_assert(std::size(kPolaKwot) == std::size(kKwoty));

// Whom the sums of `sumy` that leave the money range and that `rap` prints belong to, each with
// its boxes: "the period's total – boxes" or "worker – boxes", in the order of the queries' rows;
// `wszystkich` counts them.
QStringList SumyPozaZakresem(dao::Database& db, const report::Report& rap,
                             const QList<std::pair<QString, dao::Params>>& sumy, qint64& wszystkich) {
    // Only columns shown by an unsuppressed field in an unsuppressed section are judged. A sum
    // outside the range in a hidden column refuses nothing.
    const QStringList drukowane = KolumnyDrukowane(rap);
    QStringList kto;
    QList<QStringList> pola;
    for (const auto& [sql, params] : sumy) {
        auto rs = db.OpenRecordset(sql, dao::RecordsetType::ForwardOnly, params);
        for (; !rs->IsEOF(); rs->MoveNext()) {
            QStringList tu;
            // Column 0 names whom the row belongs to, and the sums start at column 1.
            for (int i = 1; i < rs->FieldCount(); ++i) {
                const QString kolumna = rs->Field(i).name;
                if (!drukowane.contains(kolumna, Qt::CaseInsensitive)) continue;
                // The sum as the form's field prints it, exactly: beyond the money range it is no
                // figure.
                std::optional<__int128> poza;
                // A null sum is skipped. A sum that report::PrintedAmount cannot print puts its
                // column's box name on the row's list.
                if (const dao::Value v = rs->Get(i); !dao::IsNull(v) && !report::PrintedAmount(v, poza))
                    tu << PoleKwoty(kolumna);
            }
            if (tu.isEmpty()) continue;
            const dao::Value nazwa = rs->Get(0);
            // A null name stands for the period's total. Rows of one name, from any query, merge
            // into one entry whose boxes are added without repeats in first-seen order. Two rows
            // for "A", one with WartBrutto and one with WartBrutto and PodZaliczka, give "A –
            // przychód (kwota brutto), zaliczka na podatek".
            const QString k = dao::IsNull(nazwa) ? QStringLiteral("suma okresu") : nazwa.toString();
            qsizetype j = kto.indexOf(k);
            if (j < 0) {
                kto << k;
                pola << QStringList();
                j = kto.size() - 1;
            }
            for (const QString& p : tu)
                if (!pola[j].contains(p)) pola[j] << p;
        }
        rs->Close();
    }
    // The count covers every distinct name found, though only the first kWymienionychNajwiecej are
    // spelled out.
    wszystkich = kto.size();
    QStringList wymienieni;
    for (qsizetype j = 0; j < kto.size() && j < core::kWymienionychNajwiecej; ++j)
        wymienieni << kto[j] + QStringLiteral(" – ") + pola[j].join(QStringLiteral(", "));
    return wymienieni;
}

// " And (...)": a bill one of whose `kwoty` is no amount.
QString nieczytelnaKwota(const QStringList& kwoty) {
    QStringList warunki;
    // The per-amount tests are joined by OR, so a bill with any one bad amount is picked. The tail
    // starts with " And" and carries the ORDER BY, so the caller's FROM part has to end inside a
    // WHERE clause.
    for (const QString& k : kwoty) warunki << dao::KwotaNieczytelnaSql(k);
    return QStringLiteral(" And (") + warunki.join(QStringLiteral(" OR ")) +
           QStringLiteral(") ORDER BY umrch.Rok, umrch.Miesiac, umrch.Numer");
}

}  // namespace

QStringList KwotyZestawienia() {
    QStringList kwoty;
    for (const char* k : kKwoty) kwoty << QStringLiteral("umrch.") + QLatin1String(k);
    return kwoty;
}

QString RachunkiNieczytelneSql(const QString& zrodlo) {
    // Only the bill number is selected, with every amount of kKwoty tested; OdmowaFormularza reads
    // column 0 of it.
    return QStringLiteral("SELECT umrch.Numer") + zrodlo + nieczytelnaKwota(KwotyZestawienia());
}

QString RachunkiPominieteSql(const QString& zrodlo, const QStringList& kwoty) {
    // Surname and first name follow the number; RachunkiPominiete joins the three with spaces, so
    // `zrodlo` has to bring in swbio.
    return QStringLiteral("SELECT umrch.Numer, swbio.Nazwisko, swbio.Imie") + zrodlo + nieczytelnaKwota(kwoty);
}

QString RachunekPelny() {
    // Begins with " And" for appending to a WHERE clause. It keeps a bill only when its register
    // exists and its contract exists with an existing worker.
    return QStringLiteral(" And EXISTS (SELECT 1 FROM swrum WHERE swrum.Indrum = umrch.Indrum) And EXISTS (SELECT 1 "
                          "FROM umumo, swbio WHERE umumo.Indrum = umrch.Indrum And umumo.Numer = umrch.Numumo And "
                          "swbio.Indbio = umumo.Indbio) ");
}

// `warunki` follows the WHERE group directly, so it is empty or begins with a conjunction. A
// register test on the contract is moved onto the bill: " And umumo.Indrum = ?" becomes " And
// umrch.Indrum = ?", which still holds when the contract row is gone.
QString RachunkiNiepelneSql(const QString& warunki, bool rejestr) {
    // A bill's register is its contract's: a register condition asked of the contract is asked
    // of the bill, whose contract may be gone.
    const QString wRejestrze = QString(warunki).replace(QStringLiteral("umumo.Indrum"), QStringLiteral("umrch.Indrum"),
                                                        Qt::CaseInsensitive);
    // Without `rejestr` the register test is the constant 0. A bill with no register row is then
    // listed only when its contract or worker is missing, and "bez rejestru" never appears.
    const QString bezRejestru = rejestr ? QStringLiteral("swrum.Indrum IS NULL") : QStringLiteral("0");
    // The LEFT JOINs keep bills whose partners are gone. The CASE gives one reason per bill, in
    // this order: missing register, then missing contract, then, with the contract found, missing
    // worker.
    return QStringLiteral("SELECT umrch.Numer, swbio.Nazwisko, swbio.Imie, CASE WHEN %1 THEN 'bez rejestru' WHEN "
                          "umumo.Numer IS NULL THEN 'bez umowy' ELSE 'bez pracownika' END FROM umrch LEFT JOIN swrum ON "
                          "swrum.Indrum = umrch.Indrum LEFT JOIN umumo ON umumo.Indrum = umrch.Indrum And umumo.Numer = "
                          "umrch.Numumo LEFT JOIN swbio ON swbio.Indbio = umumo.Indbio LEFT JOIN swfpl ON umrch.Indfpl = "
                          "swfpl.Indfpl WHERE (%1 OR umumo.Numer IS NULL OR swbio.Indbio IS NULL) ")
               .arg(bezRejestru) +
           wRejestrze + QStringLiteral(" ORDER BY umrch.Rok, umrch.Miesiac, umrch.Numer");
}

QString NiepelneUwaga(dao::Database& db, const std::pair<QString, dao::Params>& niepelne, bool rejestr) {
    // An empty query gives no note, and so does a query that finds no bill.
    if (niepelne.first.isEmpty()) return QString();
    QStringList rachunki;
    auto rs = db.OpenRecordset(niepelne.first, dao::RecordsetType::ForwardOnly, niepelne.second);
    for (; !rs->IsEOF(); rs->MoveNext()) {
        QStringList slowa;
        // Number, surname and first name are joined by single spaces with blank parts dropped,
        // then the reason follows in brackets. Bill 17 with no worker gives "17 (bez pracownika)".
        for (int i = 0; i < 3; ++i)
            if (const QString t = rs->Get(i).toString().trimmed(); !t.isEmpty()) slowa << t;
        rachunki << slowa.join(u' ') + QStringLiteral(" (") + rs->Get(3).toString() + u')';
    }
    rs->Close();
    if (rachunki.isEmpty()) return QString();
    // The register is named in the note only when the query tested it.
    return (rejestr ? QStringLiteral("Wydruk nie obejmuje rachunków, których umowy, pracownika lub rejestru nie ma w bazie: ")
                    : QStringLiteral("Wydruk nie obejmuje rachunków, których umowy lub pracownika nie ma w bazie: ")) +
           rachunki.join(QStringLiteral("; ")) + u'.';
}

QStringList RachunkiPominiete(dao::Database& db, const std::pair<QString, dao::Params>& pominiete) {
    QStringList rachunki;
    // Rows are read as in NiepelneUwaga, without a reason column. An empty query gives an empty
    // list.
    if (pominiete.first.isEmpty()) return rachunki;
    auto rs = db.OpenRecordset(pominiete.first, dao::RecordsetType::ForwardOnly, pominiete.second);
    for (; !rs->IsEOF(); rs->MoveNext()) {
        QStringList slowa;
        for (int i = 0; i < 3; ++i)
            if (const QString t = rs->Get(i).toString().trimmed(); !t.isEmpty()) slowa << t;
        rachunki << slowa.join(u' ');
    }
    rs->Close();
    return rachunki;
}

QString PoleKwoty(const QString& kolumna) {
    // A column that is none of kKwoty gives an empty string, which OdmowaPol replaces with the
    // column or object name.
    for (size_t i = 0; i < std::size(kKwoty); ++i)
        if (kolumna.compare(QLatin1String(kKwoty[i]), Qt::CaseInsensitive) == 0) return QString::fromUtf8(kPolaKwot[i]);
    return QString();
}

bool Drukuje(const report::Report& rap, const QString& nazwa) {
    // The first object of that name in any section decides: it prints only when neither it nor its
    // section is suppressed. A name not found gives false.
    for (const auto& s : rap.Sections())
        for (const auto& o : s->ReportObjects())
            if (o->Name.compare(nazwa, Qt::CaseInsensitive) == 0) return !s->Suppress && !o->Suppress;
    return false;
}

QStringList KolumnyDrukowane(const report::Report& rap) {
    QStringList kolumny;
    for (const auto& s : rap.Sections()) {
        if (s->Suppress) continue;
        for (const auto& o : s->ReportObjects()) {
            // Only field objects bound to a column count. The table is cut at the last dot, so
            // "umrch.WartBrutto" gives "WartBrutto", and each name is kept once in any letter
            // case.
            if (o->Suppress || o->type != report::ObjectType::Field || o->column.isEmpty()) continue;
            const QString k = o->column.section(u'.', -1);
            if (!kolumny.contains(k, Qt::CaseInsensitive)) kolumny << k;
        }
    }
    return kolumny;
}

QString OdmowaSumTekst(const QString& formularz, const QStringList& poza, qint64 wszystkich) {
    // The shortened list and the full count go to core::Wymienione with core::kInniPracownicy, and
    // the entries are joined by "; ".
    return QStringLiteral("Formularz %1 nie zostanie wydrukowany: suma kwot jego rachunków wykracza poza zakres, "
                          "który program może obliczyć, więc pole formularza byłoby puste lub błędne.\nSumy: ")
               .arg(formularz) +
           core::Wymienione(poza, wszystkich, core::kInniPracownicy, QStringLiteral("; ")) + u'.';
}

QString OdmowaPolTekst(const QString& formularz, const QStringList& pola, qint64 wszystkich) {
    // Worded like OdmowaSumTekst, with boxes too narrow in place of sums out of range.
    return QStringLiteral("Formularz %1 nie zostanie wydrukowany: kwota nie mieści się w polu formularza w jednym "
                          "wierszu nawet najmniejszym czytelnym pismem, więc byłaby nieczytelna.\nPola: ")
               .arg(formularz) +
           core::Wymienione(pola, wszystkich, core::kInniPracownicy, QStringLiteral("; ")) + u'.';
}

std::optional<QString> OdmowaPol(const QString& szablon, report::Report& rap) {
    const Formularz* f = FormularzSzablonu(szablon);
    // PIT-11 measures each worker's figures as its page events write them (declarations).
    if (!f || QLatin1String(f->nazwa) == u"PIT-11") return std::nullopt;
    // Set on the report before FiguresTooWide is read for the records below.
    rap.FixedBoxes = true;
    // A record is named by the worker its fields show, else it is the period's.
    QList<const report::ReportObject*> nazwisko;
    for (const auto& s : rap.Sections())
        for (const auto& o : s->ReportObjects()) {
            const QString k = o->column.section(u'.', -1);
            if (o->type == report::ObjectType::Field &&
                (k.compare(u"Nazwisko", Qt::CaseInsensitive) == 0 || k.compare(u"Imie", Qt::CaseInsensitive) == 0))
                nazwisko << o.get();
        }
    QStringList kto;
    qint64 wszystkich = 0;
    // At least one pass is made. With RecordCount 0, the one pass sets record -1 and checks the
    // figures as the period's.
    for (int i = 0; i < std::max(1, rap.RecordCount()); ++i) {
        rap.SetCurrentRecord(i < rap.RecordCount() ? i : -1);
        QStringList pola;
        for (const QString& nazwa : rap.FiguresTooWide()) {
            const QString kolumna = rap.Object(nazwa).column.section(u'.', -1);
            QString pole = PoleKwoty(kolumna);
            // A figure whose column is no amount is named by its column, or by the object's name
            // when it has no column.
            if (pole.isEmpty()) pole = kolumna.isEmpty() ? nazwa : kolumna;
            if (!pola.contains(pole)) pola << pole;
        }
        if (pola.isEmpty()) continue;
        QString k;
        // Names join with spaces in the order of `nazwisko`; when all are blank the record is
        // "suma okresu".
        for (const report::ReportObject* o : nazwisko) k += u' ' + o->Value().toString().trimmed();
        k = k.trimmed();
        // Every record with a too-wide figure is counted, but only the first
        // kWymienionychNajwiecej are listed.
        if (++wszystkich <= core::kWymienionychNajwiecej)
            kto << (k.isEmpty() ? QStringLiteral("suma okresu") : k) + QStringLiteral(" – ") + pola.join(QStringLiteral(", "));
    }
    // The report is left on no current record, whatever record the loop ended on.
    rap.SetCurrentRecord(-1);
    if (kto.isEmpty()) return std::nullopt;
    return OdmowaPolTekst(QLatin1String(f->nazwa), kto, wszystkich);
}

std::optional<QString> OdmowaSum(dao::Database& db, const QString& szablon, const report::Report& rap,
                                 const QList<std::pair<QString, dao::Params>>& sumy) {
    const Formularz* f = FormularzSzablonu(szablon);
    // Without a form, or without sum queries, nothing is judged.
    if (!f || sumy.isEmpty()) return std::nullopt;
    qint64 ilu = 0;
    const QStringList poza = SumyPozaZakresem(db, rap, sumy, ilu);
    if (poza.isEmpty()) return std::nullopt;
    return OdmowaSumTekst(QLatin1String(f->nazwa), poza, ilu);
}

std::optional<QString> OdmowaFormularza(dao::Database& db, const QString& szablon, const QString& sql,
                                        const dao::Params& params, const std::pair<QString, dao::Params>& nieczytelne) {
    const Formularz* f = FormularzSzablonu(szablon);
    if (!f) return std::nullopt;
    // Judged bill by bill: a sum hides what it summed (two such amounts cancel, a text adds 0).
    QStringList rachunki;
    qint64 wszystkich = 0;
    if (!nieczytelne.first.isEmpty()) {
        auto rs = db.OpenRecordset(nieczytelne.first, dao::RecordsetType::ForwardOnly, nieczytelne.second);
        // Every unreadable bill is counted, but only the first kWymienionychNajwiecej numbers are
        // kept.
        for (; !rs->IsEOF(); rs->MoveNext())
            if (++wszystkich <= core::kWymienionychNajwiecej) rachunki << rs->Get(0).toString();
        rs->Close();
    }
    // The form is refused when a bill was found, or else when a row of its own data holds an
    // unreadable value; Nieczytelne runs only when no bill was found.
    if (rachunki.isEmpty() && !Nieczytelne(db, sql, params)) return std::nullopt;
    QString tekst = QStringLiteral("Formularz %1 nie zostanie wydrukowany: jego dane obejmują kwotę zapisaną poza "
                                   "zakresem, której program nie może odczytać, więc sumy formularza byłyby błędne.")
                        .arg(QLatin1String(f->nazwa));
    // The bill list is added only when the bill query found some; a refusal from the form's data
    // alone carries no list.
    if (!rachunki.isEmpty())
        tekst += QStringLiteral("\nRachunki: ") + core::Wymienione(rachunki, wszystkich, core::kInneRachunki) + u'.';
    return tekst;
}

}  // namespace reports
