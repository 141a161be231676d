/*
 * Turns the contract form's typed texts into numbers and dates, and fills the contract text. Val,
 * DataZTekstu, TerminPlatnosci and DniOkresu read the form's boxes. SzablonWypelnij gathers one
 * value per placeholder into a Placeholders set, taking them from the session, the first company
 * row, the current register's representative, the contractor's row and its tax office, and the
 * form's own fields. It then hands the template to rtf::Fill once. TekstStandardowy joins
 * UmoTrescOdczyt to SzablonWypelnij, so the chosen definition's template is filled.
 */
#include "contracts/tekst.h"

#include "core/fieldops.h"
#include "core/forms.h"
#include "core/kwotaslownie.h"
#include "platform/dao/readable.h"
#include "platform/rtf/rtf.h"
#include "platform/ui/ui.h"
#include "session/session.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <functional>
#include <memory>

namespace contracts {

namespace {

// One row read whole, or nothing.
std::unique_ptr<dao::Recordset> wiersz(dao::Database& db, const QString& sql, const dao::Params& params = {}) {
    // A snapshot, so the caller can read the first row by field name. A non-empty result is
    // returned still open on its first row, and the caller must Close it.
    auto rs = db.OpenRecordset(sql, dao::RecordsetType::Snapshot, params);
    if (rs->IsEOF()) {
        rs->Close();
        return nullptr;
    }
    return rs;
}

QString pole(const std::unique_ptr<dao::Recordset>& rs, const char* name) {
    return core::RstToText(*rs, QString::fromLatin1(name));
}

// The list PolaSzablonu returns. SzablonWypelnij sets the placeholders in this same order.
const char* const kKolejnosc[] = {
    "@DataAktualna",        "@UzytkownikNazwa",    "@PDawcaNazwa",         "@PDawcaAdres",
    "@PDawcaNIP",           "@PDawcaPESEL",        "@PDawcaREGON",         "@PDawcaReprezentant",
    "@PracownikNazwisko",   "@PracownikImie",      "@PracownikOjcaImie",   "@PracownikMatkiImie",
    "@PracownikAdres",      "@PracownikNIP",       "@PracownikPESEL",      "@PracownikDataUr",
    "@PracownikMiejsceUr",  "@PracownikRachBank",  "@PracownikUrzadSkar",  "@UmowaData",
    "@UmowaNumer",          "@UmowaOkresOd",       "@UmowaOkresDo",        "@UmowaPrzedmiot",
    "@UmowaZobowiazania",   "@UmowaKwota",         "@UmowaSlownieKwota",   "@UmowaPlatnoscForma",
    "@UmowaPlatnoscDni",    "@UmowaPlatnoscTermin", "@UmowaUwagi"};

}  // namespace

double Val(const QString& text) {
    // Builds a number text from the input: blanks anywhere are dropped, a sign is kept only first,
    // then ASCII digits and a single dot, stopping at any other character. For example, "1 2.5x"
    // gives "12.5", which is 12.5; "14 dni" gives 14; "1.2.3" gives 1.2; "1e5" gives 1. A text
    // that does not parse, such as a lone "-", gives 0, and so does an infinite value.
    QString digits;
    bool kropka = false;
    for (const QChar c : text) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) continue;
        if (digits.isEmpty() && (c == QLatin1Char('-') || c == QLatin1Char('+'))) {
            digits += c;
        } else if (c.isDigit() && c.unicode() < 128) {
            digits += c;
        } else if (c == QLatin1Char('.') && !kropka) {
            kropka = true;
            digits += c;
        } else {
            break;
        }
    }
    bool ok = false;
    const double v = digits.toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0.0;
}

std::optional<QDate> DataZTekstu(const QString& text) {
    // Tries the locale's short form first, then its long form, then the fixed forms in the listed
    // order. The first valid date wins; blank or unreadable text gives nullopt.
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    QDate d = QLocale().toDate(t, QLocale::ShortFormat);
    if (!d.isValid()) d = QLocale().toDate(t, QLocale::LongFormat);
    for (const char* form : {"yyyy-MM-dd", "dd.MM.yyyy", "d.M.yyyy", "yyyyMMdd"})
        if (!d.isValid()) d = QDate::fromString(t, QString::fromLatin1(form));
    if (!d.isValid()) return std::nullopt;
    return d;
}

std::optional<QString> TerminPlatnosci(const QString& terplat, std::optional<QDate> datado, const QString& dni) {
    // A non-empty due date that is neither "[data]" nor a date is a rule text, so it is left
    // alone.
    if (!terplat.isEmpty() && terplat != kTerminData && !DataZTekstu(terplat)) return std::nullopt;
    if (!datado) return std::nullopt;
    // Only the leading number of the days box counts. For example, "14 dni" gives the period end
    // plus 14 days.
    return DataKrotka(datado->addDays(qint64(Val(dni))));
}

std::optional<int> DniOkresu(std::optional<QDate> dataod, std::optional<QDate> datado) {
    if (!dataod || !datado) return std::nullopt;
    // Both ends are counted, so a one-day period gives 1. An end before the start gives 0 or less:
    // an end one day before the start gives 0.
    return int(dataod->daysTo(*datado)) + 1;
}

QStringList PolaSzablonu() {
    QStringList out;
    for (const char* p : kKolejnosc) out << QString::fromLatin1(p);
    return out;
}

QString UmoTrescOdczyt(dao::Database& db, std::optional<qint32> indumo) {
    // Without a definition, nothing is read.
    if (!indumo) return QString();
    auto rs = wiersz(db, QStringLiteral("SELECT UmoTresc FROM swumo WHERE Indumo = ?"), {*indumo});
    if (!rs) return QString();
    const QString t = pole(rs, "UmoTresc");
    rs->Close();
    return t;
}

QString SzablonWypelnij(dao::Database& db, const QString& szablon, const PolaUmowy& p) {
    // An empty template gives an empty text with no reads. The wait cursor shows until the fill
    // returns.
    if (szablon.isEmpty()) return QString();
    core::WaitCursor busy;
    // Every value is gathered first and the template is filled in one pass, so no value is ever
    // read again as a placeholder.
    rtf::Placeholders v;
    const auto krok = [&v](const char* placeholder, const QString& value) {
        v.set(QString::fromLatin1(placeholder), value);
    };
    const QString uzytkownik = session::state().UzytkownikNazwa;

    krok("@DataAktualna", DataKrotka(ui::Today()));
    krok("@UzytkownikNazwa", uzytkownik);

    // Only the first dbfir row is read. Without one, the company placeholders stay as typed.
    if (auto f = wiersz(db, QStringLiteral("SELECT * FROM dbfir"))) {
        krok("@PDawcaNazwa", pole(f, "nazwa"));
        // The address parts are joined by spaces. The flat number follows a slash only when it is
        // not empty.
        QString adres = pole(f, "Kod") + QLatin1Char(' ') + pole(f, "Miejscowosc") + QLatin1Char(' ') + pole(f, "Ulica") +
                        QLatin1Char(' ') + pole(f, "Nrdomu");
        if (!pole(f, "Nrlokalu").isEmpty()) adres += QLatin1Char('/') + pole(f, "Nrlokalu");
        krok("@PDawcaAdres", adres);
        krok("@PDawcaNIP", pole(f, "NIP"));
        krok("@PDawcaPESEL", pole(f, "PESEL"));
        krok("@PDawcaREGON", pole(f, "Regon"));
        f->Close();
    }

    // The register's representative; without the register's row, the user.
    QString reprezentant = uzytkownik;
    if (auto r = wiersz(db, QStringLiteral("SELECT UmoRep FROM swrum WHERE Indrum = ?"),
                        {session::state().RejestrId})) {
        const QString rep = pole(r, "UmoRep");
        r->Close();
        // The register's representative text may be the user-name marker, with or without
        // brackets. In that case the user's name stays as the representative.
        const bool uzytk = rep == QStringLiteral("[Nazwa użytkownika]") || rep == QStringLiteral("Nazwa użytkownika");
        if (!uzytk) reprezentant = rep;
    }
    krok("@PDawcaReprezentant", reprezentant);
    // Without a representative the sentence names none: "reprezentowanym przez , zwanym" would
    // read as a name left out.
    QString tekst = szablon;
    if (reprezentant.trimmed().isEmpty()) {
        // The phrase is cut from the template itself, before the fill, so the pattern still finds
        // the literal placeholder.
        static const QRegularExpression fraza(QStringLiteral("reprezentowan\\S*\\s+przez\\s+@PDawcaReprezentant\\s*,?\\s?"),
                                              QRegularExpression::CaseInsensitiveOption);
        tekst.remove(fraza);
    }

    dao::Value indusk;
    if (auto b = wiersz(db, QStringLiteral("SELECT * FROM swbio WHERE Indbio = ?"), {p.indbio})) {
        krok("@PracownikNazwisko", pole(b, "Nazwisko"));
        krok("@PracownikImie", pole(b, "Imie"));
        krok("@PracownikOjcaImie", pole(b, "ImieOjca"));
        krok("@PracownikMatkiImie", pole(b, "ImieMatki"));
        // The contractor's address is the form's adrbio, not a field of this row.
        krok("@PracownikAdres", p.adrbio);
        krok("@PracownikNIP", pole(b, "NIP"));
        krok("@PracownikPESEL", pole(b, "PESEL"));
        // Read as the contractor's form reads it: a value that is no date is not written.
        const dao::Value ur = dao::CzytajDate(b->Get(QStringLiteral("Dataur"))).wartosc;
        krok("@PracownikDataUr", dao::IsNull(ur) ? QString() : DataKrotka(ur.toDate()));
        krok("@PracownikMiejsceUr", pole(b, "Miejsceur"));
        krok("@PracownikRachBank",
             pole(b, "RachLk") + QLatin1Char(' ') + pole(b, "RachBank") + QLatin1Char(' ') + pole(b, "Rachunek"));
        // Indusk is kept past Close for the tax-office read below.
        indusk = b->Get(QStringLiteral("Indusk"));
        b->Close();
    }
    QString urzad;
    // A Null or non-positive office number means no office. The placeholder is still set, and
    // empty.
    if (!dao::IsNull(indusk) && indusk.toLongLong() >= 1)
        if (auto u = wiersz(db, QStringLiteral("SELECT nazwa FROM swusk WHERE Indusk = ?"), {indusk})) {
            urzad = pole(u, "nazwa");
            u->Close();
        }
    krok("@PracownikUrzadSkar", urzad);

    krok("@UmowaData", p.dataTekst);
    krok("@UmowaNumer", p.numer);
    krok("@UmowaOkresOd", p.dataodTekst);
    krok("@UmowaOkresDo", p.datadoTekst);
    krok("@UmowaPrzedmiot", p.przedmiot);
    krok("@UmowaZobowiazania", p.obowiazki);
    krok("@UmowaKwota", p.wartBruttoTekst);
    // Nothing is stated in words for an empty amount box; an amount in words is the grosze its box
    // shows, half away from zero.
    krok("@UmowaSlownieKwota",
         p.wartBrutto ? core::KwotaSlownie(p.wartBrutto->rounded(2), QStringLiteral("zł")) : QString());
    krok("@UmowaPlatnoscForma", p.fplTekst);
    krok("@UmowaPlatnoscDni", p.dni);
    krok("@UmowaPlatnoscTermin", p.terplat);
    krok("@UmowaUwagi", p.uwagi);
    // One pass over the template with every gathered value.
    return rtf::Fill(tekst, v);
}

QString TekstStandardowy(dao::Database& db, const PolaUmowy& p) {
    // Empty when no definition is chosen, or the definition or its template is missing.
    return SzablonWypelnij(db, UmoTrescOdczyt(db, p.indumo), p);
}

}  // namespace contracts
