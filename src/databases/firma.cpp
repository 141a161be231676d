/*
 * Reads and saves the company's single dbfir row, its envelope imprint in dbpar and its logo.
 * FirmaCzytaj fills a Firma and records any switch, date or office it cannot read, and the save
 * then leaves those columns as stored. FirmaSprawdz checks the numbers that carry a check digit,
 * and LogoPlikCzytaj admits a picture file as the new logo. FirmaZapisz writes row, imprint and
 * logo in one transaction. When given the FirmaStan read earlier, it first compares the whole row
 * and the imprint and refuses the save if another user changed them.
 */
#include "databases/firma.h"

#include "platform/dao/readable.h"
#include "core/database.h"
#include "core/errorshow.h"
#include "core/fieldops.h"
#include "core/numery.h"
#include "platform/ui/ui.h"

#include <limits>
#include <QBuffer>
#include <QFile>
#include <QImageReader>


namespace databases {
namespace {

// These columns are handled outside PolaFirmy; the first three and Indusk are read through the
// checked readers.
const QString kOsobaFizyczna = QStringLiteral("OsobaFizyczna");
const QString kDataur = QStringLiteral("Dataur");
const QString kDokRodzaj = QStringLiteral("DokRodzaj");
const QString kIndusk = QStringLiteral("Indusk");
const QString kLogo = QStringLiteral("logo");

}  // namespace

// The list is built once, on the first call, and the same object is returned after that.
const QList<PoleFirmy>& PolaFirmy() {
    static const QList<PoleFirmy> pola = {
        {QStringLiteral("txtNazwa"), QStringLiteral("nazwa"), 255},
        {QStringLiteral("txtSkrot"), QStringLiteral("Skrot"), 60},
        {QStringLiteral("txtNIP"), QStringLiteral("NIP"), 13},
        {QStringLiteral("txtNIPU"), QStringLiteral("NIPU"), 13},
        {QStringLiteral("txtRegon"), QStringLiteral("Regon"), 20},
        {QStringLiteral("txtPESEL"), QStringLiteral("PESEL"), 11},
        {QStringLiteral("txtDokNumer"), QStringLiteral("DokNumer"), 20},
        {QStringLiteral("txtKraj"), QStringLiteral("Kraj"), 20},
        {QStringLiteral("txtWojewodztwo"), QStringLiteral("Wojewodztwo"), 40},
        {QStringLiteral("txtPowiat"), QStringLiteral("Powiat"), 40},
        {QStringLiteral("txtGmina"), QStringLiteral("Gmina"), 40},
        {QStringLiteral("txtUlica"), QStringLiteral("Ulica"), 40},
        {QStringLiteral("txtNrdomu"), QStringLiteral("Nrdomu"), 10},
        {QStringLiteral("txtNrlokalu"), QStringLiteral("Nrlokalu"), 10},
        {QStringLiteral("txtKod"), QStringLiteral("Kod"), 10},
        {QStringLiteral("txtMiejscowosc"), QStringLiteral("Miejscowosc"), 40},
        {QStringLiteral("txtPoczta"), QStringLiteral("Poczta"), 40},
        {QStringLiteral("txtTelefon"), QStringLiteral("Telefon"), 150},
        {QStringLiteral("txtFaks"), QStringLiteral("Faks"), 50},
        {QStringLiteral("txtWww"), QStringLiteral("Www"), 255},
        {QStringLiteral("txtEmail"), QStringLiteral("Email"), 255},
        {QStringLiteral("txtNaglowek1"), QStringLiteral("Naglowek1"), 255},
        {QStringLiteral("txtNaglowek2"), QStringLiteral("Naglowek2"), 255},
        {QStringLiteral("txtNaglowek3"), QStringLiteral("Naglowek3"), 255},
    };
    return pola;
}

bool FirmaCzytaj(dao::Database& db, Firma& firma) {
    auto rs = db.OpenRecordset(QStringLiteral("SELECT * FROM dbfir"), dao::RecordsetType::Snapshot);
    // With no row the Firma is left untouched.
    if (rs->IsEOF()) {
        rs->Close();
        return false;
    }
    // Each column on its own: one the table lacks leaves its box as it was.
    auto pole = [&](const QString& kolumna, auto&& wpisz) {
        try {
            wpisz(rs->Get(kolumna));
        } catch (const dao::DaoError&) {
        }
    };
    // Cleared only once a row exists, so that columns found unreadable in an earlier read do not
    // linger.
    firma.nieczytelne.clear();
    // Read as every reader of the column reads it; what does not read is named, and taken as none.
    const auto odczyt = [&](const QString& kolumna, const dao::Odczytana& o, const dao::Value& v) {
        if (o.nieczytelna) firma.nieczytelne.insert(kolumna, dao::ZapisanyTekst(v));
        return o.wartosc;
    };
    pole(kOsobaFizyczna, [&](const dao::Value& v) {
        firma.OsobaFizyczna = odczyt(kOsobaFizyczna, dao::CzytajPrzelacznik(v), v).toBool();
    });
    // A Null text is read as an empty one.
    for (const PoleFirmy& p : PolaFirmy())
        pole(p.kolumna, [&](const dao::Value& v) { firma.teksty[p.kolumna] = dao::IsNull(v) ? QString() : v.toString(); });
    pole(kDataur, [&](const dao::Value& v) {
        const dao::Value d = odczyt(kDataur, dao::CzytajDate(v), v);
        firma.Dataur = dao::IsNull(d) ? std::nullopt : std::optional<QDate>(d.toDate());
        // A date that reads but is invalid is taken as none.
        if (firma.Dataur && !firma.Dataur->isValid()) firma.Dataur.reset();
    });
    pole(kDokRodzaj, [&](const dao::Value& v) { firma.DokRodzaj = dao::IsNull(v) ? QString() : v.toString(); });
    pole(kIndusk, [&](const dao::Value& v) {
        // The bounds 0 and the qint32 maximum let a value within them be narrowed to qint32 below.
        const dao::Value n = odczyt(kIndusk, dao::CzytajLiczbe(v, 0, std::numeric_limits<qint32>::max()), v);
        firma.Indusk = dao::IsNull(n) ? std::nullopt : std::optional<qint32>(qint32(n.toLongLong()));
    });
    rs->Close();
    return true;
}

// Both a table without rows and a Null logo give empty bytes.
QByteArray LogoDane(dao::Database& db) {
    auto rs = db.OpenRecordset(QStringLiteral("SELECT logo FROM dbfir"), dao::RecordsetType::Snapshot);
    QByteArray dane;
    if (!rs->IsEOF()) {
        const dao::Value v = rs->Get(kLogo);
        if (!dao::IsNull(v)) dane = v.toByteArray();
    }
    rs->Close();
    return dane;
}

// NIP and REGON are always checked, and PESEL only for a person; for a company whose REGON fails,
// only the REGON entry comes back.
QList<NumerFirmy> FirmaSprawdz(const Firma& firma) {
    QList<NumerFirmy> numery = {{QStringLiteral("txtNIP"), QStringLiteral("NIP"), QStringLiteral("NIP"), core::NipPoprawny},
                                {QStringLiteral("txtRegon"), QStringLiteral("Regon"), QStringLiteral("REGON"),
                                 core::RegonPoprawny}};
    if (firma.OsobaFizyczna)
        numery.append({QStringLiteral("txtPESEL"), QStringLiteral("PESEL"), QStringLiteral("PESEL"), core::PeselPoprawny});
    QList<NumerFirmy> bledne;
    for (const NumerFirmy& n : numery)
        if (!n.poprawny(firma.teksty.value(n.kolumna))) bledne.append(n);
    return bledne;
}

std::optional<QByteArray> LogoPlikCzytaj(const QString& path, QObject* owner) {
    QFile plik(path);
    const qint64 rozmiar = plik.size();
    // The size is shown rounded up to whole KB: 2,100,000 bytes gives (2,100,000 + 1023) / 1024 =
    // 2051 KB.
    if (rozmiar > kLogoRozmiarMax) {
        ui::MsgBox(kLogoZaDuzy.arg((rozmiar + 1023) / 1024), ui::Buttons::Ok, ui::Icon::Warning, QString(), 1, owner);
        return std::nullopt;
    }
    QByteArray dane;
    // One byte past the limit is read, so a file that grew after the size check is still caught by
    // the size test below.
    if (plik.open(QIODevice::ReadOnly)) dane = plik.read(kLogoRozmiarMax + 1);
    // Decoded in memory: only a picture Qt can read whole is taken.
    QBuffer bufor(&dane);
    QImageReader czytnik(&bufor);
    // A file that does not open leaves the bytes empty and gets the same message as a bad picture.
    if (dane.isEmpty() || dane.size() > kLogoRozmiarMax || czytnik.read().isNull()) {
        ui::MsgBox(kLogoBlad, ui::Buttons::Ok, ui::Icon::None, QString(), 1, owner);
        return std::nullopt;
    }
    return dane;
}

std::optional<core::WierszBazy> FirmaWiersz(dao::Database& db) {
    return core::WierszOdczyt(db, QStringLiteral("SELECT * FROM dbfir"));
}

FirmaStan FirmaStanCzytaj(dao::Database& db) {
    return {FirmaWiersz(db), core::BaseParValue(db, kKluczSygnatura, QString(), false)};
}

QString FirmaZmieniona() { return core::ZmienionyPrzezInnego(QStringLiteral("Rekord danych firmy")); }

namespace {

// The row written in the caller's transaction: added when the table has none.
void wierszZapisz(dao::Database& db, const Firma& firma, const LogoZmiana& logo) {
    // A Dynaset is opened so the row can be edited, or added when the table has none.
    auto rs = db.OpenRecordset(QStringLiteral("SELECT * FROM dbfir"), dao::RecordsetType::Dynaset);
    if (rs->IsEOF()) rs->AddNew();
    else rs->Edit();
    // A value stored as the dialog could not read it is left as it is.
    const auto ustaw = [&](const QString& kolumna, const dao::Value& v) {
        if (!firma.nieczytelne.contains(kolumna)) rs->Set(kolumna, v);
    };
    ustaw(kOsobaFizyczna, firma.OsobaFizyczna);
    // The text columns, like DokRodzaj below, are always written and never kept as unreadable.
    for (const PoleFirmy& p : PolaFirmy()) rs->Set(p.kolumna, core::TextToRst(firma.teksty.value(p.kolumna)));
    ustaw(kDataur, firma.Dataur ? dao::Value(*firma.Dataur) : dao::Null());
    rs->Set(kDokRodzaj, firma.DokRodzaj);
    ustaw(kIndusk, firma.Indusk ? dao::Value(qint64(*firma.Indusk)) : dao::Null());
    // Usun and Nowe both empty the stored logo first; only Nowe then appends the new bytes.
    if (logo.rodzaj != LogoZmiana::Rodzaj::Bez) rs->Set(kLogo, dao::Null());
    if (logo.rodzaj == LogoZmiana::Rodzaj::Nowe) {
        // The odd-sized piece first, then whole pieces, as the readers of the logo expect.
        const qint64 dlugosc = logo.dane.size();
        // 40,000 bytes give pieces of 7,232, 16,384 and 16,384; 32,768 bytes give a remainder of
        // 0, which becomes 16,384, so two whole pieces. Empty bytes append nothing and leave the
        // logo Null.
        qint64 kawalek = dlugosc % kLogoKawalek;
        for (qint64 od = 0; od < dlugosc; od += kawalek, kawalek = kLogoKawalek) {
            if (kawalek == 0) kawalek = kLogoKawalek;
            rs->AppendChunk(kLogo, logo.dane.mid(qsizetype(od), qsizetype(kawalek)));
        }
    }
    rs->Update();
    rs->Close();
}

}  // namespace

bool FirmaZapisz(dao::Database& db, const Firma& firma, const QString& sygnatura, const LogoZmiana& logo,
                 FirmaStan* stan) {
    try {
        dao::TransactionGuard transakcja(db);
        // The company saved over is the one the dialog read, under the write's own lock.
        if (!stan || FirmaStanCzytaj(db) == *stan) {
            wierszZapisz(db, firma, logo);
            // BaseParSave reports its own failure; the row is then not kept either.
            if (!core::BaseParSave(db, kKluczSygnatura, sygnatura)) return false;
            // The state is read again before the commit, so the caller's copy matches what was
            // stored.
            const std::optional<FirmaStan> zapisana = stan ? std::optional(FirmaStanCzytaj(db)) : std::nullopt;
            transakcja.Commit();
            if (stan) *stan = *zapisana;
            return true;
        }
    } catch (const std::exception& e) {
        core::ErrorShowSave(kFirmaTytul + QStringLiteral(":Zapisz"), e);
        return false;
    }
    // Rolled back: the refusal is told with the file free.
    ui::MsgBox(FirmaZmieniona(), ui::Buttons::Ok, ui::Icon::Information);
    return false;
}

}  // namespace databases
