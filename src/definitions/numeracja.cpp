/*
 * Reads a register's numbering definition and composes, checks and looks up document numbers for
 * contracts and bills. NumerOstatni and NumerNastepny share one path: sprawdz validates the
 * tables, NumerSzablonOdczyt reads the template and flags, ostatniWOkresie finds the period's
 * highest stored value, and NumberUtworz fills the template. NumerNastepny then probes the
 * documents table until it finds a candidate that is not yet stored. Failures come back as
 * "?"-prefixed marks or empty text, which NumerBledny recognises. A busy file met inside a step is
 * rethrown for the step to report, not shown here.
 */
#include "definitions/numeracja.h"
#include "definitions/zapisdok.h"

#include "core/database.h"
#include "core/errorshow.h"
#include "core/step.h"
#include "mainwindow/maintenance.h"
#include "platform/dao/busy.h"
#include "platform/dao/readable.h"
#include "platform/ui/ui.h"
#include "session/session.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace definitions {
namespace {

// Table and column names reach SQL as identifiers, so only the known ones pass.
void sprawdz(const TabeleNumeracji& t) {
    // The comparisons ignore case, so "UMUMO" also passes and reaches the SQL spelled as given.
    const bool ok = (t.dokumenty.compare(QLatin1String("umumo"), Qt::CaseInsensitive) == 0 ||
                     t.dokumenty.compare(QLatin1String("umrch"), Qt::CaseInsensitive) == 0) &&
                    t.rejestry.compare(QLatin1String("swrum"), Qt::CaseInsensitive) == 0 &&
                    t.kolumnaDaty.compare(QLatin1String("data"), Qt::CaseInsensitive) == 0;
    // Each public function taking a TabeleNumeracji calls this, directly or through another,
    // before any SQL is built from it.
    if (!ok) throw std::invalid_argument("unknown numbering tables");
}
// NumerSzablonOdczyt receives only the register table name, so it checks just that one.
void sprawdzRejestry(const QString& rejestry) {
    if (rejestry.compare(QLatin1String("swrum"), Qt::CaseInsensitive) != 0)
        throw std::invalid_argument("unknown register table");
}

// The register key column: "Ind" and the register table's last three letters.
QString kluczRejestru(const QString& rejestry) { return QStringLiteral("Ind") + rejestry.right(3); }

// Used on error paths: it skips a null or closed recordset and swallows a failing Close, so the
// original exception is the one that gets reported or rethrown.
void zamknij(std::unique_ptr<dao::Recordset>& rs) {
    try {
        if (rs && rs->IsOpen()) rs->Close();
    } catch (...) {
    }
}

// A switch the register window could not read either (a text) is off, as that window says.
bool prawda(const dao::Value& v) { return dao::CzytajPrzelacznik(v).wartosc.toBool(); }

// The value of a stored number (val(Numer)) as a sequence number, rounded as a whole number rounds
// (a typed 3.7 counts as 4, half to even); none where it is no finite number or its next one would
// not be a sequence number either: such a number cannot be read, and no number is made from it.
std::optional<qint32> wartoscNumeru(const dao::Value& v) {
    const dao::Odczytana o = dao::CzytajLiczbe(v);
    if (o.nieczytelna) return std::nullopt;
    // A null val(Numer) counts as sequence 0 rather than as unreadable.
    if (dao::IsNull(o.wartosc)) return 0;
    // With the default rounding mode, 3.7 gives 4 and 2.5 gives 2.
    const double r = std::nearbyint(o.wartosc.toDouble());
    // The maximum itself is refused because NumerNastepny adds 1: 2147483646 is accepted and its
    // successor 2147483647 is still representable.
    if (r < double(std::numeric_limits<qint32>::min()) || r >= double(std::numeric_limits<qint32>::max()))
        return std::nullopt;
    return qint32(r);
}

// The register's last document of the period of `data` (its year, or month under monthly
// numbering), highest by value.
enum class Ostatni { Brak, Jest, Nieczytelny };
// The out values ostatni and ostatniaData are written only on Jest. numer is also written on
// Nieczytelny, so the caller can name the number it could not read. An invalid date queries year
// 0, and month 0 under monthly numbering.
Ostatni ostatniWOkresie(dao::Database& db, const TabeleNumeracji& t, qint32 id, const QDate& data, bool miesieczna,
                        qint32& ostatni, QDate& ostatniaData, QString& numer) {
    QString sql = QStringLiteral("SELECT Numer, %1 AS dataDok, val(Numer) AS wartosc FROM %2 WHERE %3 = ? AND Rok = ?")
                      .arg(t.kolumnaDaty, t.dokumenty, kluczRejestru(t.rejestry));
    dao::Params p{id, data.isValid() ? data.year() : 0};
    if (miesieczna) {
        sql += QStringLiteral(" AND Miesiac = ?");
        p << (data.isValid() ? data.month() : 0);
    }
    // Orders by value, not by text, so "10" comes above "9", and the first row is the period's
    // highest.
    sql += QStringLiteral(" ORDER BY val(Numer) DESC");
    std::unique_ptr<dao::Recordset> rs = db.OpenRecordset(sql, dao::RecordsetType::ForwardOnly, p);
    if (rs->IsEOF()) {
        rs->Close();
        return Ostatni::Brak;
    }
    numer = rs->Get(QStringLiteral("Numer")).toString();
    const std::optional<qint32> n = wartoscNumeru(rs->Get(QStringLiteral("wartosc")));
    const QDate d = rs->Get(QStringLiteral("dataDok")).toDate();
    rs->Close();
    if (!n) return Ostatni::Nieczytelny;
    ostatni = *n;
    ostatniaData = d;
    return Ostatni::Jest;
}

}  // namespace

// Answers false for an empty template as well, so callers treat an empty template like no
// numbering at all. Flags go through prawda, so a switch that cannot be read counts as off.
bool NumerSzablonOdczyt(dao::Database& db, const QString& rejestry, std::optional<qint32> id,
                        NumeracjaRejestru& out) {
    if (!id) return false;
    std::unique_ptr<dao::Recordset> rs;
    try {
        sprawdzRejestry(rejestry);
        const QString klucz = kluczRejestru(rejestry);
        rs = db.OpenRecordset(QStringLiteral("SELECT NumSzablon, NumMiesieczna, NumEdycja, NumAuto FROM %1 WHERE %2 = ?")
                                  .arg(rejestry, klucz),
                              dao::RecordsetType::Snapshot, {*id});
        if (rs->IsEOF()) {
            rs->Close();
            // The fallback template is set only so that `out` holds something usable; the result
            // is still false.
            out.NumSzablon = QStringLiteral("Numer");
            return false;
        }
        const dao::Value szablon = rs->Get(QStringLiteral("NumSzablon"));
        // A null stored template becomes empty text, which makes the result false.
        out.NumSzablon = dao::IsNull(szablon) ? QString() : szablon.toString();
        out.NumMiesieczna = prawda(rs->Get(QStringLiteral("NumMiesieczna")));
        out.NumEdycja = prawda(rs->Get(QStringLiteral("NumEdycja")));
        out.NumAuto = prawda(rs->Get(QStringLiteral("NumAuto")));
        rs->Close();
        return !out.NumSzablon.isEmpty();
    } catch (const std::exception& e) {
        // Closes the recordset before the error is either rethrown or shown.
        zamknij(rs);
        if (core::FileBusyInStep(e)) throw;  // the save's or step's to tell
        core::ErrorShow(QStringLiteral("NumerSzablonOdczyt:") + rejestry, e);
        return false;
    }
}

// "Numer" is replaced first, then the date parts. A date part is filled only when its
// leading-slash form is present, and then every occurrence of its name is replaced. Example:
// "Numer/Miesiąc" with n 7 and a date in month 3 gives "7/03".
QString NumberUtworz(qint32 n, const QDate& data, const QString& szablon) {
    QString numer = szablon;
    numer.replace(QStringLiteral("Numer"), QString::number(n));
    const int miesiac = data.isValid() ? data.month() : 0;
    const int rok = data.isValid() ? data.year() : 0;
    if (numer.contains(kSkladnikMiesiac)) {
        // Returns the error mark instead of a half-filled number, so NumerBledny rejects the
        // result.
        if (miesiac <= 0) return kNumerBlednaData;
        numer.replace(QStringLiteral("Miesiąc"), QStringLiteral("%1").arg(miesiac, 2, 10, QLatin1Char('0')));
    }
    if (numer.contains(kSkladnikRok4)) {
        if (rok <= 0) return kNumerBlednaData;
        numer.replace(QStringLiteral("Rok[4]"), QString::number(rok));
    }
    if (numer.contains(kSkladnikRok2)) {
        if (rok <= 0) return kNumerBlednaData;
        // Keeps the year's last two digits; a year below 10 gives a single digit.
        numer.replace(QStringLiteral("Rok[2]"), QString::number(rok).right(2));
    }
    return numer;
}

// Tells the user itself and returns empty on refusal. The out values change only when there are no
// documents or the last one was read.
QString NumerOstatni(dao::Database& db, const TabeleNumeracji& t, qint32 id, const QDate& data,
                     qint32& ostatni, QDate& ostatniaData) {
    try {
        sprawdz(t);
        NumeracjaRejestru num;
        if (!NumerSzablonOdczyt(db, t.rejestry, id, num)) {
            ui::MsgBox(kBrakNumeracji, ui::Buttons::Ok, ui::Icon::Warning);
            return QString();
        }
        const int miesiac = data.isValid() ? data.month() : 0;
        // Monthly numbering needs a month to choose the period, so a missing month is refused
        // before the query runs.
        if (num.NumMiesieczna && miesiac <= 0) {
            ui::MsgBox(kBrakDatyMiesiecznej, ui::Buttons::Ok, ui::Icon::Information);
            return QString();
        }
        QString numer;
        qint32 n = 0;
        QDate nData;
        switch (ostatniWOkresie(db, t, id, data, num.NumMiesieczna, n, nData, numer)) {
        case Ostatni::Brak:
            ostatni = 0;
            // Year 1 is earlier than any document date.
            ostatniaData = QDate(1, 1, 1);
            return NumberUtworz(0, data, num.NumSzablon);
        case Ostatni::Nieczytelny:
            ui::MsgBox(NumerNieczytelny(numer), ui::Buttons::Ok, ui::Icon::Warning);
            return QString();
        case Ostatni::Jest: break;
        }
        ostatni = n;
        ostatniaData = nData;
        // Builds with the last document's own date, not the requested date.
        return NumberUtworz(ostatni, ostatniaData, num.NumSzablon);
    } catch (const std::exception& e) {
        if (core::FileBusyInStep(e)) throw;  // the save's or step's to tell
        core::ErrorShow(QStringLiteral("NumerOstatni:%1:%2:%3").arg(t.dokumenty, t.rejestry, t.kolumnaDaty), e);
        return QString();
    }
}

// Shows no messages and returns marks instead. "?" is returned for no numbering, for a template
// without "Numer", for an unreadable last number and for any error.
QString NumerNastepny(dao::Database& db, const TabeleNumeracji& t, qint32 id, const QDate& data,
                     QString* nieczytelny) {
    try {
        sprawdz(t);
        NumeracjaRejestru num;
        if (!NumerSzablonOdczyt(db, t.rejestry, id, num)) return kNumerBrak;
        // Empty means the register is numbered by hand; NumerBledny still treats empty as no
        // number.
        if (!num.NumAuto) return QString();
        // Without the sequence number every candidate is the same text: the search below would
        // never end once that text is taken. Such a template comes from outside this program.
        if (!num.NumSzablon.contains(QStringLiteral("Numer"))) return kNumerBrak;
        // Yearly numbering goes on without a valid date; NumberUtworz then returns
        // kNumerBlednaData if the template has a year part.
        if (num.NumMiesieczna && !data.isValid()) return kNumerBlednaData;
        qint32 ostatni = 0;
        QDate ostatniaData;
        QString numer;
        // On Brak, ostatni stays 0, so the first number of a period is 1.
        if (ostatniWOkresie(db, t, id, data, num.NumMiesieczna, ostatni, ostatniaData, numer) == Ostatni::Nieczytelny) {
            if (nieczytelny) *nieczytelny = numer;
            return kNumerBrak;
        }
        qint32 n = ostatni + 1;
        QString kandydat = NumberUtworz(n, data, num.NumSzablon);
        // Returns the failure mark as it stands, for example a date part the date lacks.
        if (NumerBledny(kandydat)) return kandydat;
        // Any period: a template without the period's parts repeats the numbers of earlier ones.
        const QString sql = QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? AND Numer = ?")
                                .arg(t.dokumenty, kluczRejestru(t.rejestry));
        // Each pass runs one query and stops at the first candidate not stored. Example: last
        // value 5, with "6" already taken, gives "7".
        for (;;) {
            auto rs = db.OpenRecordset(sql, dao::RecordsetType::ForwardOnly, {id, kandydat});
            const bool zajety = !rs->IsEOF();
            rs->Close();
            if (!zajety) return kandydat;
            kandydat = NumberUtworz(++n, data, num.NumSzablon);
        }
    } catch (const std::exception& e) {
        // Every other failure, including exceptions not derived from std::exception, ends as "?"
        // with nothing shown.
        if (core::FileBusyInStep(e)) throw;  // the save's or step's to tell
        return kNumerBrak;
    } catch (...) {
        return kNumerBrak;
    }
}

// Errs toward closed: no id or any error answers true, so DokumentDoZapisu refuses the save.
// Busy-file errors are not rethrown here.
bool ZamknietyRejestr(dao::Database& db, const TabeleNumeracji& t, std::optional<qint32> id, int miesiac,
                      int rok) {
    if (!id) return true;
    try {
        sprawdz(t);
        return MiesiacZamkniety(db, t, *id, miesiac, rok);
    } catch (const std::exception& e) {
        core::ErrorShowSave(QStringLiteral("ZamknietyRejestr:") + t.dokumenty, e);
        return true;
    }
}

bool PustaKartoteka(dao::Database& db, const TabeleNumeracji& t, std::optional<qint32> id, qint32& ile) {
    if (!id) return true;
    std::unique_ptr<dao::Recordset> rs;
    try {
        sprawdz(t);
        rs = db.OpenRecordset(QStringLiteral("SELECT COUNT(*) AS ile FROM %1 WHERE %2 = ?")
                                  .arg(t.dokumenty, kluczRejestru(t.rejestry)),
                              dao::RecordsetType::ForwardOnly, {*id});
        // COUNT always yields one row; the 64-bit count is narrowed to qint32.
        const qint32 n = qint32(rs->Get(QStringLiteral("ile")).toLongLong());
        rs->Close();
        // `ile` is written only when there are documents.
        if (n == 0) return true;
        ile = n;
        return false;
    } catch (const std::exception& e) {
        zamknij(rs);
        if (core::FileBusyInStep(e)) throw;  // the save's or step's to tell
        core::ErrorShow(QStringLiteral("ModPrgFun:PustaKartoteka:") + t.dokumenty, e);
        return false;
    }
}

// Unlike its neighbours it catches nothing, so every failure reaches the caller.
bool NumerKlucz(dao::Database& db, const TabeleNumeracji& t, std::optional<qint32> id, const QString& numer,
                QString& klucz) {
    if (!id) return false;
    // Every failure goes on to the caller: a condition dropped for a number not read would let a
    // printout hold every document.
    sprawdz(t);
    auto rs = db.OpenRecordset(QStringLiteral("SELECT Rok, Miesiac, val(Numer) AS wartosc FROM %1 WHERE %2 = ? AND Numer = ?")
                                   .arg(t.dokumenty, kluczRejestru(t.rejestry)),
                               dao::RecordsetType::ForwardOnly, {*id, numer});
    if (rs->IsEOF()) {
        rs->Close();
        return false;
    }
    const int rok = rs->Get(QStringLiteral("Rok")).toInt();
    const int miesiac = rs->Get(QStringLiteral("Miesiac")).toInt();
    const std::optional<qint32> wartosc = wartoscNumeru(rs->Get(QStringLiteral("wartosc")));
    rs->Close();
    if (!wartosc) throw std::runtime_error(NumerNieczytelny(numer).toStdString());
    // Month 3 and value 42 give the year, then "03", then "00042". A value over 99999 keeps its
    // last five digits. A year that is not four digits, or a month over 99, changes the length and
    // makes the result false.
    const QString k = QString::number(rok) + QStringLiteral("%1").arg(miesiac, 2, 10, QLatin1Char('0')) +
                      QStringLiteral("%1").arg(*wartosc, 5, 10, QLatin1Char('0')).right(5);
    klucz = k;
    return k.size() == 11;
}

// Example: "Numer", "/Miesiąc", "" and text "AB" give "Numer/Miesiąc//AB", which collapses to
// "Numer/Miesiąc/AB". With empty text the trailing "/" is chopped off.
QString NumerSzablonZloz(const QString& skladnik1, const QString& skladnik2, const QString& skladnik3,
                         const QString& tekst) {
    QString s = skladnik1 + skladnik2 + skladnik3 + QLatin1Char('/') + tekst;
    // Each pass replaces non-overlapping pairs, so two passes reduce a run of up to four slashes
    // to one.
    for (int pass = 0; pass < 2; ++pass) s.replace(QStringLiteral("//"), QStringLiteral("/"));
    if (s.endsWith(QLatin1Char('/'))) s.chop(1);
    return s;
}

// "Numer" is dropped, since it is always the first component, and a "/" is appended so every piece
// ends at a slash. Example: "Numer/Miesiąc/Rok[2]/AB" gives skladnik2 "/Miesiąc", skladnik3
// "/Rok[2]" and tekst "AB".
SzablonCzesci NumerSzablonRozloz(const QString& szablon) {
    SzablonCzesci c;
    if (szablon.isEmpty()) return c;
    const auto skladnik = [](const QString& s) { return s == kSkladnikRok2 || s == kSkladnikMiesiac || s == kSkladnikRok4; };
    QString praca = szablon;
    praca.remove(QStringLiteral("Numer"));
    praca += QLatin1Char('/');
    // The search starts at 1 to skip the piece's own leading slash.
    const int p1 = praca.indexOf(QLatin1Char('/'), 1);
    // Happens when nothing follows "Numer": praca is just "/" and every part stays empty.
    if (p1 < 0) {
        c.tekst = QString(praca).remove(QLatin1Char('/'));
        return c;
    }
    const QString glowa = praca.left(p1);
    // A first piece that is not a date part is taken as the text, and anything after it is
    // dropped.
    if (!skladnik(glowa)) {
        c.tekst = QString(glowa).remove(QLatin1Char('/'));
        return c;
    }
    c.skladnik2 = glowa;
    const QString reszta = praca.mid(p1);
    const int p2 = reszta.indexOf(QLatin1Char('/'), 1);
    // Nothing follows the first date part.
    if (p2 < 0) return c;
    const QString glowa2 = reszta.left(p2);
    if (!skladnik(glowa2)) {
        c.tekst = QString(glowa2).remove(QLatin1Char('/'));
        return c;
    }
    c.skladnik3 = glowa2;
    c.tekst = reszta.mid(p2).remove(QLatin1Char('/'));
    return c;
}

// Example: "Numer/Rok[4]/AB" splits into "", "Rok[4]" and "AB". One date part and a two-character
// text pass, so the result is empty. "NumerX" fails on its first piece, and "Numer/" fails on an
// empty piece.
QString SzablonBlad(const QString& szablon) {
    if (!szablon.startsWith(QLatin1String("Numer")))
        return QStringLiteral("Szablon numeru musi zaczynać się od składnika Numer.");
    const QStringList czesci = szablon.mid(5).split(QLatin1Char('/'));
    // After "Numer" the text is empty or starts with "/": the first piece is then empty.
    if (!czesci.first().isEmpty()) return QStringLiteral("Nieznany składnik szablonu numeru: %1.").arg(szablon);
    const auto skladnik = [](const QString& c) {
        return c == kSkladnikMiesiac || c == kSkladnikRok2 || c == kSkladnikRok4;
    };
    int daty = 0;
    bool tekst = false;
    for (qsizetype i = 1; i < czesci.size(); ++i) {
        // The slash is put back so the piece can be compared with the component constants.
        const QString c = QLatin1Char('/') + czesci[i];
        if (tekst) {
            // The choosers split a template at every "/": a second text after the first is a text
            // with a slash of its own, which the register dialog would show cut and save changed.
            return skladnik(c) ? QStringLiteral("Tekst szablonu numeru musi być ostatni.") : kTekstZUkosnikiem;
        }
        if (skladnik(c)) {
            // Repeated date parts, such as Rok[4] twice, count toward the limit and are otherwise
            // accepted.
            if (++daty > 2) return QStringLiteral("Szablon numeru może mieć najwyżej dwa składniki daty.");
            continue;
        }
        // Any other text of up to five characters is the free text: it can never read as a date
        // part, since each of those is longer.
        if (czesci[i].isEmpty()) return QStringLiteral("Nieznany składnik szablonu numeru: %1.").arg(szablon);
        // The length counts characters without the slash.
        if (czesci[i].size() > kTekstSzablonuMax)
            return QStringLiteral("Tekst szablonu numeru może mieć najwyżej %1 znaków.").arg(kTekstSzablonuMax);
        tekst = true;
    }
    return QString();
}

// Trimming makes whitespace-only text empty; a leading '?' covers all three failure marks.
bool NumerBledny(const QString& numer) {
    const QString n = numer.trimmed();
    return n.isEmpty() || n.startsWith(QLatin1Char('?'));
}

bool JestRejestr(dao::Database& db) {
    // An id of 0 or below skips the query and goes straight to the question.
    const qint32 id = session::state().RejestrId;
    bool jest = false;
    if (id > 0) {
        try {
            // Read before a form opens: a busy file is waited for as a form's own read waits.
            const dao::ReadsBeforeWrite widoczne(dao::ReadsFor::Read);
            auto rs = db.OpenRecordset(QStringLiteral("SELECT Indrum FROM swrum WHERE Indrum = ?"),
                                       dao::RecordsetType::ForwardOnly, {id});
            jest = !rs->IsEOF();
            rs->Close();
        } catch (const std::exception& e) {
            core::ErrorShowRead(QStringLiteral("JestRejestr"), e, core::Odczyt::Okno);
            // A read error is reported and answers false without asking about a register.
            return false;
        }
    }
    if (jest) return true;
    // Asked both when there is no id and when the register row is gone. The answer is false even
    // after the wizard runs.
    if (ui::MsgBox(kPytanieORejestr, ui::Buttons::YesNo, ui::Icon::Information) == ui::Answer::Yes)
        mainwindow::KreatorRejestru();
    return false;
}

// Runs the checks in order, and the first failing one ends the check with its own message. The
// register check comes first because the closed-month check uses its id.
bool DokumentDoZapisu(dao::Database& db, const TabeleNumeracji& t, const QString& numer, int miesiac, int rok) {
    if (!JestRejestr(db)) return false;
    if (NumerBledny(numer)) {
        ui::MsgBox(kNumerNiepoprawny, ui::Buttons::Ok, ui::Icon::Warning);
        return false;
    }
    // RejestrId always reaches ZamknietyRejestr as a present optional, so only an error or a
    // closed month refuses here.
    if (ZamknietyRejestr(db, t, session::state().RejestrId, miesiac, rok)) {
        ui::MsgBox(kMiesiacZamkniety, ui::Buttons::Ok, ui::Icon::Warning);
        return false;
    }
    return true;
}

QString NumerNastepnyPokaz(dao::Database& db, const TabeleNumeracji& t, qint32 id, const QDate& data,
                           const QString& tag) {
    QString numer, nieczytelny;
    // A failed read returns empty before any message about an unreadable number is shown.
    if (!core::BaseReadBeforeSave(tag, [&] { numer = NumerNastepny(db, t, id, data, &nieczytelny); })) return QString();
    // A default QString is null, so the message appears only when NumerNastepny wrote into
    // nieczytelny.
    if (!nieczytelny.isNull()) ui::MsgBox(NumerNieczytelny(nieczytelny), ui::Buttons::Ok, ui::Icon::Warning);
    return numer;
}

}  // namespace definitions
