#include "fixture.h"

#include "core/database.h"
#include "core/errorshow.h"
#include "core/settings.h"
#include "core/state.h"
#include "fundor/fundor.h"
#include "reports/catalogue.h"
#include "reports/parameters.h"
#include "reports/state.h"
#include "session/session.h"

namespace rtest {

void Siatka::AddParam(const QString& etykieta, const QString& rodzaj, const QString& kontrolka, const QVariant& wartosc,
                      const QString& typ, int znacznik, const QString& kolumna, const QString& zrodlo,
                      const QString& pusty, double, double) {
    Wiersz w{etykieta, rodzaj, kontrolka, wartosc, typ, znacznik, kolumna, zrodlo, pusty, QString()};
    w.tekst = TekstDla(w, wartosc);
    wiersze.append(w);
}

QString Siatka::TekstDla(const Wiersz& w, const QVariant& wartosc) {
    if (!wartosc.isValid()) return w.kontrolka == u"COMBO" ? w.pusty : QString();
    if (wartosc.typeId() == QMetaType::QDate) return wartosc.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    if (w.zrodlo.startsWith(QStringLiteral("LIST ")))
        for (const QString& para : w.zrodlo.mid(5).split(u'|'))
            if (para.section(u';', 0, 0) == wartosc.toString()) return para.section(u';', 1);
    return wartosc.toString();
}

void Siatka::Ustaw(int r, const QVariant& wartosc, const QString& tekst) {
    Wiersz& w = wiersze[r - 1];
    w.wartosc = wartosc;
    w.tekst = tekst.isEmpty() ? TekstDla(w, wartosc) : tekst;
}

void ReportsTest::SetUp() {
    core::ResetState();
    session::ResetState();
    reports::ResetState();
    registry_ = std::make_unique<testsupport::PrivateRegistry>(dir_);
    user_ = std::make_shared<ui::ScriptedResponder>();
    user_->setNow(QDateTime(QDate(2024, 6, 15), QTime(10, 0)));
    previousUi_ = ui::install(user_);
    core::SetErrorObserver([this](const QString& tag, const core::ErrorInfo&) { errors_.append(tag); });
    core::RegPakietKeyCreate();
    path_ = dir_.file(QStringLiteral("firma.db"));
    fundor::AddDemoData(path_, QString(), QDate(2024, 6, 15));
    ASSERT_TRUE(core::BaseConnect(path_, QString()));
    rejestr1 = Wartosc(QStringLiteral("SELECT MIN(Indrum) FROM swrum")).toInt();
}

void ReportsTest::TearDown() {
    core::BaseDisconnect();
    core::SetErrorObserver(nullptr);
    ui::install(previousUi_);
    core::ResetState();
    session::ResetState();
    reports::ResetState();
    dao::DBEngine::CloseAllWorkspaces();
    registry_.reset();
}

dao::Database& ReportsTest::db() { return *session::state().BazaDanych; }

QVariant ReportsTest::Wartosc(const QString& sql, const dao::Params& params) {
    auto rs = db().OpenRecordset(sql, dao::RecordsetType::ForwardOnly, params);
    const QVariant v = rs->IsEOF() ? QVariant() : rs->Get(0);
    rs->Close();
    return v;
}

int ReportsTest::Wiersze(const QString& sql, const dao::Params& params) {
    auto rs = db().OpenRecordset(sql, dao::RecordsetType::ForwardOnly, params);
    int n = 0;
    for (; !rs->IsEOF(); rs->MoveNext()) ++n;
    rs->Close();
    return n;
}

void ReportsTest::Dokumenty() {
    db().Execute(QStringLiteral("INSERT INTO swrum (nazwa, NumAuto, NumEdycja, NumMiesieczna) VALUES ('Rejestr B', 0, -1, 0)"));
    rejestr2 = qint32(db().LastInsertId());
    // A marker of the same symbol space kept by another program of the family.
    db().Execute(QStringLiteral("INSERT INTO swwks (Indprg, Indwks, nazwa) VALUES ('XX', 'ZZ', 'Obcy wyróżnik')"));
    const auto id = [&](const QString& sql) { return Wartosc(sql).toLongLong(); };
    const qint64 uz = id(QStringLiteral("SELECT Indumo FROM swumo WHERE symbol = 'UZ'"));
    const qint64 ud = id(QStringLiteral("SELECT Indumo FROM swumo WHERE symbol = 'UD'"));
    const qint64 bio1 = id(QStringLiteral("SELECT MIN(Indbio) FROM swbio"));
    const qint64 bio2 = id(QStringLiteral("SELECT MIN(Indbio) FROM swbio WHERE Indbio > ") + QString::number(bio1));
    const qint64 bio3 = id(QStringLiteral("SELECT MIN(Indbio) FROM swbio WHERE Indbio > ") + QString::number(bio2));
    const qint64 fpl = id(QStringLiteral("SELECT MIN(Indfpl) FROM swfpl"));
    const auto umowa = [&](qint32 rej, const QString& numer, const QString& data, qint64 umo, qint64 bio, double kwota) {
        const QDate d = QDate::fromString(data.left(10), Qt::ISODate);
        db().Execute(QStringLiteral("INSERT INTO umumo (Indrum, Numer, Data, Indumo, WartBrutto, Indbio, Indfpl, miesiac, "
                                    "rok, Przedmiot) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 'Prace projektowe')"),
                     {rej, numer, data, umo, kwota, bio, fpl, d.month(), d.year()});
    };
    const auto rachunek = [&](qint32 rej, const QString& numer, const QString& data, const QString& umowa, double brutto,
                              const QString& pit, const QVariant& wks, const QVariant& gum) {
        const QDate d = QDate::fromString(data, Qt::ISODate);
        db().Execute(QStringLiteral("INSERT INTO umrch (Indrum, numer, Data, Inddok, numumo, WartBrutto, WartNetto, "
                                    "PodKoszWart, PodZaliczka, UbSpoFirWart, PIT, Indwks, Indgum, Indfpl, Terplat, "
                                    "miesiac, Rok) VALUES (?, ?, ?, 'RACH', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                     {rej, numer, data, umowa, brutto, brutto * 0.8, brutto * 0.2, brutto * 0.1, brutto * 0.05, pit, wks, gum,
                      fpl, d.addDays(10), d.month(), d.year()});
    };
    umowa(rejestr1, QStringLiteral("1/05/2024"), QStringLiteral("2024-05-02"), uz, bio1, 1000);
    umowa(rejestr1, QStringLiteral("2/05/2024"), QStringLiteral("2024-05-10"), ud, bio2, 2000);
    umowa(rejestr2, QStringLiteral("O'Brien/1"), QStringLiteral("2024-05-20 14:30:00"), uz, bio3, 1500);
    umowa(rejestr1, QStringLiteral("10/06/2024"), QStringLiteral("2024-06-01"), uz, bio1, 500);
    rachunek(rejestr1, QStringLiteral("1/05/2024"), QStringLiteral("2024-05-31"), QStringLiteral("1/05/2024"), 1000,
             QStringLiteral("PIT-4"), QStringLiteral("KO"), 6);
    rachunek(rejestr1, QStringLiteral("2/05/2024"), QStringLiteral("2024-05-31"), QStringLiteral("2/05/2024"), 2000,
             QStringLiteral("PIT-8A"), QVariant(), 7);
    rachunek(rejestr2, QStringLiteral("R'1"), QStringLiteral("2024-05-25"), QStringLiteral("O'Brien/1"), 1500,
             QStringLiteral("PIT-4"), QStringLiteral("ZZ"), QVariant());
    rachunek(rejestr1, QStringLiteral("3/05/2024"), QStringLiteral("2024-05-15"), QStringLiteral("1/05/2024"), 300,
             QStringLiteral("PIT-4"), QStringLiteral("KP"), 6);
    rachunek(rejestr1, QStringLiteral("1/12/2023"), QStringLiteral("2023-12-20"), QStringLiteral("2/05/2024"), 700,
             QStringLiteral("PIT-4"), QStringLiteral("KO"), 6);
}

void ReportsTest::Otworz(Okno& okno, const QString& kod) {
    okno.masSzab = kod;
    reports::RapTemplatesClear(okno);
    reports::RapTemplatesSet(okno);
}

namespace {

const QString kNazwiskoImie = QStringLiteral("IFNULL(swbio.Nazwisko, '') || ' ' || IFNULL(swbio.Imie, '')");

lists::Filtr rejestrFiltr(const QString& kolumna, qint32 rejestr) {
    lists::Filtr f;
    f.Gdzie(kolumna + QStringLiteral(" = ?"), {rejestr});
    f.opis = QStringLiteral("Rejestr = ") + QString::number(rejestr) + QStringLiteral("; ");
    return f;
}

}  // namespace

reports::ZapytanieListy ListaUmow(qint32 rejestr) {
    reports::ZapytanieListy z;
    z.pola = QStringLiteral(
                 "umumo.Indrum;umumo.Indumo;swumo.Symbol;umumo.Numer;umumo.Data;umumo.Indbio;%1 AS Nazbio;umumo.Przedmiot;"
                 "umumo.WartBrutto;sum(umrch.WartBrutto) AS Zaplacono;"
                 "umumo.WartBrutto - sum(IFNULL(umrch.WartBrutto, 0)) AS DoZaplaty;swfpl.Nazwa;umumo.Dniplat;"
                 "umumo.Terplat;umumo.Dataod;umumo.Datado;umumo.Obowiazki;umumo.Uwagi;umumo.Miesiac;umumo.Rok;"
                 "umumo.Indoso;umumo.wskzam")
                 .arg(kNazwiskoImie)
                 .split(u';');
    z.zrodlo = QStringLiteral(
        " FROM umumo INNER JOIN swumo ON swumo.indumo = umumo.indumo INNER JOIN swfpl ON swfpl.indfpl = umumo.indfpl "
        "INNER JOIN swbio ON swbio.indbio = umumo.indbio LEFT JOIN umrch ON umumo.indrum = umrch.indrum "
        "And umumo.numer = umrch.numumo WHERE 1=1 ");
    z.filtry = {rejestrFiltr(QStringLiteral("umumo.Indrum"), rejestr)};
    z.groupBy = QStringLiteral("umumo.Indrum, umumo.Numer");
    z.order = QStringLiteral("4");
    z.FiltrOpis = z.filtry[0].opis;
    return z;
}

reports::ZapytanieListy ListaRachunkow(qint32 rejestr) {
    reports::ZapytanieListy z;
    z.pola = QStringLiteral(
                 "umrch.Indrum;umrch.Inddok;umrch.Numer;umrch.Data;umrch.Numumo;umumo.Indbio;%1 AS NazwiskoImie;"
                 "umumo.Przedmiot;umrch.WartBrutto;umrch.PIT;umrch.WartNetto;umumo.WartBrutto;swfpl.Nazwa;umrch.Dniplat;"
                 "umrch.Terplat;umrch.UbSpoPraWart;umrch.PodKoszWart;umrch.UbZdPraWart;umrch.PodZaliczka;"
                 "umrch.UbSpoFirWart;umrch.Uwagi;umrch.Miesiac;umrch.Rok;umrch.Indoso;umrch.wskzam")
                 .arg(kNazwiskoImie)
                 .split(u';');
    z.zrodlo = QStringLiteral(
        " FROM umrch, umumo, swbio, swfpl WHERE umrch.Indrum = umumo.Indrum And umrch.Numumo = umumo.Numer "
        "And umumo.Indbio = swbio.Indbio And umrch.Indfpl = swfpl.Indfpl ");
    z.filtry = {rejestrFiltr(QStringLiteral("umrch.Indrum"), rejestr)};
    z.order = QStringLiteral("3");
    z.FiltrOpis = z.filtry[0].opis;
    return z;
}

}  // namespace rtest
