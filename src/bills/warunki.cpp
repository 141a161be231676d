#include "bills/warunki.h"

#include "core/fieldlabels.h"
#include "core/fieldops.h"
#include "core/wyliczenie.h"
#include "lists/formats.h"
#include "platform/dao/kwotalimit.h"
#include "platform/dao/readable.h"
#include "platform/ui/ui.h"

#include <QStringList>

#include <cmath>
#include <stdexcept>

namespace bills {

namespace {

// A rate as stored; nothing for Null. A value that is no number, or one beyond what a rate box
// takes (another program wrote it), is nothing too and leaves `nieczytelna` naming the column.
Rate stawka(const dao::Recordset& rs, const char* kolumna, QString& nieczytelna) {
    const int i = rs.FieldIndex(QString::fromLatin1(kolumna));
    if (dao::StawkaOdmowa(rs, i, QString())) {
        if (nieczytelna.isEmpty()) nieczytelna = QString::fromLatin1(kolumna);
        return std::nullopt;
    }
    const dao::Value v = rs.Get(i);
    if (dao::IsNull(v)) return std::nullopt;
    return v.toDouble();
}

// A switch as stored; one that cannot be read (a text another program wrote) counts as off and,
// like an unreadable rate, leaves `nieczytelna` naming the column.
bool tak(const dao::Recordset& rs, const char* kolumna, QString& nieczytelna) {
    const dao::Odczytana o = dao::CzytajPrzelacznik(rs.Get(QString::fromLatin1(kolumna)));
    if (o.nieczytelna && nieczytelna.isEmpty()) nieczytelna = QString::fromLatin1(kolumna);
    return o.wartosc.toBool();
}

std::optional<qint32> liczba(const dao::Value& v) {
    if (dao::IsNull(v)) return std::nullopt;
    return qint32(v.toLongLong());
}

}  // namespace

UmowaRachunku UmowaWczytaj(dao::Database& db, qint32 indrum, const QString& numumo, const QString& numerRachunku,
                           bool poprawa) {
    UmowaRachunku u;
    std::optional<qint64> indumo;
    {
        auto rs = db.OpenRecordset(QStringLiteral("SELECT * FROM umumo WHERE umumo.indrum = ? And umumo.numer = ?"),
                                   dao::RecordsetType::ForwardOnly, {indrum, numumo});
        if (!rs->IsEOF()) {
            const auto krotko = [&](const char* kolumna) {
                return lists::StandardText(rs->Get(QString::fromLatin1(kolumna)));
            };
            u.terms.contractFound = true;
            u.przedmiot = rs->Get(QStringLiteral("Przedmiot")).toString() + QStringLiteral(" [") + krotko("Dataod") +
                          QLatin1Char('-') + krotko("Datado") + QLatin1Char(']');
            // An amount that another program stored beyond the money range, or a text in its place,
            // is told, and taken as none, as the bill's other terms are still the contract's.
            const int wart = rs->FieldIndex(QStringLiteral("WartBrutto"));
            if (const std::optional<QString> odmowa = dao::KwotaOdmowa(*rs, wart, kPoleKwotyUmowy))
                ui::MsgBox(*odmowa, ui::Buttons::Ok, ui::Icon::Warning);
            else
                u.terms.WartBrutto = dao::ToCurrency(rs->Get(wart));
            const dao::Value datado = rs->Get(QStringLiteral("Datado"));
            if (!dao::IsNull(datado)) u.datado = datado.toDate();
            u.indfpl = liczba(rs->Get(QStringLiteral("Indfpl")));
            u.dni = core::RstToText(*rs, QStringLiteral("Dniplat"));
            u.indbio = liczba(rs->Get(QStringLiteral("Indbio")));
            const dao::Value d = rs->Get(QStringLiteral("Indumo"));
            indumo = dao::IsNull(d) ? 0 : d.toLongLong();
        }
        rs->Close();
    }
    {
        // Judged bill by bill: one amount the program cannot read leaves the paid amount empty (two
        // could cancel in a sum, and a text would add as 0), and the bills are named.
        const QString rachunki = QStringLiteral(" FROM umrch WHERE umrch.indrum = ? And umrch.numumo = ? And umrch.numer <> ?");
        const dao::Params params{indrum, numumo, numerRachunku};
        // The sum comes exact, as a text: from some seventy trillion on a double no longer holds
        // every grosz of it.
        auto rs = db.OpenRecordset(QStringLiteral("SELECT SumaKwotDokladna(IFNULL(WartBrutto, 0)) AS Zaplacono, max(") +
                                       dao::KwotaNieczytelnaSql(QStringLiteral("WartBrutto")) +
                                       QStringLiteral(") AS Nieczytelna") + rachunki,
                                   dao::RecordsetType::ForwardOnly, params);
        const dao::Value s = rs->IsEOF() ? dao::Null() : rs->Get(QStringLiteral("Zaplacono"));
        const bool nieczytelna = !rs->IsEOF() && rs->Get(QStringLiteral("Nieczytelna")).toLongLong() == 1;
        rs->Close();
        std::optional<dao::Currency> zaplacono;
        bool pozaZakresem = false;
        if (!nieczytelna) {
            try {
                zaplacono = dao::ToCurrency(s);
            } catch (const std::overflow_error&) {
                pozaZakresem = true;  // every bill read, their sum no amount holds
            }
        }
        if (pozaZakresem) {
            u.terms.Zaplacono.reset();
            ui::MsgBox(KomunikatZaplaconoPozaZakresem(), ui::Buttons::Ok, ui::Icon::Warning);
        } else if (!nieczytelna) {
            u.terms.Zaplacono = zaplacono.value_or(dao::Currency{});
        } else {
            u.terms.Zaplacono.reset();
            QStringList numery;
            qint64 wszystkich = 0;
            auto n = db.OpenRecordset(QStringLiteral("SELECT numer") + rachunki + QStringLiteral(" And ") +
                                          dao::KwotaNieczytelnaSql(QStringLiteral("WartBrutto")) +
                                          QStringLiteral(" ORDER BY Rok, Miesiac, numer"),
                                      dao::RecordsetType::ForwardOnly, params);
            for (; !n->IsEOF(); n->MoveNext())
                if (++wszystkich <= core::kWymienionychNajwiecej) numery << n->Get(0).toString();
            n->Close();
            ui::MsgBox(KomunikatZaplaconoNieczytelne(numery, wszystkich), ui::Buttons::Ok, ui::Icon::Warning);
        }
    }
    if (indumo) {
        auto rs = db.OpenRecordset(QStringLiteral("SELECT * FROM swumo WHERE indumo = ?"),
                                   dao::RecordsetType::ForwardOnly, {*indumo});
        if (!rs->IsEOF()) {
            QString nieczytelna;
            QString przelacznik;
            const auto proc = [&](const char* kolumna) { return stawka(*rs, kolumna, nieczytelna); };
            DefinitionTerms d;
            d.UbSpoPraLicz = tak(*rs, "UbSpoPraLicz", przelacznik);
            d.UbEmPraProc = proc("UbEmPraProc");
            d.UbRePraProc = proc("UbRePraProc");
            d.UbChPraProc = proc("UbChPraProc");
            d.UbSpoFirLicz = tak(*rs, "UbSpoFirLicz", przelacznik);
            d.UbEmFirProc = proc("UbEmFirProc");
            d.UbReFirProc = proc("UbReFirProc");
            d.UbWyFirProc = proc("UbWyFirProc");
            d.UbFPFirProc = proc("UbFPFirProc");
            d.UbFGFirProc = proc("UbFGFirProc");
            d.PodKoszProc = proc("PodKoszProc");
            d.PodStawProc = proc("PodStawProc");
            d.UbZdPraLicz = tak(*rs, "UbZdPraLicz", przelacznik);
            d.UbZdPraProc = proc("UbZdPraProc");
            d.PodZdroProc = proc("PodZdroProc");
            // A stored bill keeps its own rates, so a correction takes the definition's switches
            // alone and says nothing of a rate it does not use; a switch it cannot read is refused
            // for both, as it decides which contributions are computed.
            if (!przelacznik.isEmpty()) nieczytelna = przelacznik;
            else if (poprawa) nieczytelna.clear();
            if (!nieczytelna.isEmpty()) {
                // A bill computed without that rate would be wrong, and one without its tax would
                // still enter the month's declaration: the contract's terms are not taken at all.
                QStringList nazwa;
                for (const char* kolumna : {"symbol", "nazwa"})
                    if (const QString t = core::RstToText(*rs, QString::fromLatin1(kolumna)).trimmed(); !t.isEmpty()) nazwa << t;
                rs->Close();
                ui::MsgBox(KomunikatStawkaNieczytelna(nazwa.join(QStringLiteral(" - ")),
                                                      core::FieldLabel(QStringLiteral("swumo"), nieczytelna)),
                           ui::Buttons::Ok, ui::Icon::Warning);
                UmowaRachunku odrzucona;
                odrzucona.odrzucona = true;
                return odrzucona;
            }
            u.terms.definition = d;
            u.indgum = liczba(rs->Get(QStringLiteral("Indgum")));
        }
        rs->Close();
    }
    return u;
}

QString KomunikatZaplaconoNieczytelne(const QStringList& rachunki, qint64 wszystkich) {
    return QStringLiteral("Kwota zapłacona do umowy nie zostanie pokazana: rachunki do umowy obejmują kwotę zapisaną "
                          "poza zakresem, której program nie może odczytać.\nRachunki: ") +
           core::Wymienione(rachunki, wszystkich, core::kInneRachunki) + u'.';
}

QString KomunikatZaplaconoPozaZakresem() {
    return QStringLiteral("Kwota zapłacona do umowy nie zostanie pokazana: suma rachunków do umowy wykracza poza zakres "
                          "kwot, który program może obliczyć.");
}

QString KomunikatStawkaNieczytelna(const QString& definicja, const QString& pole) {
    return QStringLiteral("Nie można wczytać warunków umowy: definicja umowy „%1” ma w polu „%2” wartość, której "
                          "program nie może odczytać. Popraw definicję umowy.")
        .arg(definicja, pole);
}

double DniZTekstu(const QString& dni) {
    const QString t = dni.trimmed();
    qsizetype n = 0;
    bool kropka = false;
    while (n < t.size() && (t[n].isDigit() || (!kropka && (t[n] == QLatin1Char('.') || t[n] == QLatin1Char(','))))) {
        if (!t[n].isDigit()) kropka = true;
        ++n;
    }
    QString liczbaTekst = t.left(n);
    liczbaTekst.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = liczbaTekst.toDouble(&ok);
    return ok ? v : 0.0;
}

std::optional<QDate> TerminPlatnosci(const std::optional<QDate>& data, const QString& dni) {
    if (!data || !data->isValid()) return std::nullopt;
    const double d = DniZTekstu(dni);
    if (d > 3650000) return std::nullopt;
    const QDate t = data->addDays(qint64(std::floor(d)));
    if (!t.isValid()) return std::nullopt;
    return t;
}

std::optional<double> DniDoZapisu(const QString& dni) {
    const double d = DniZTekstu(dni);
    if (d > 0) return d;
    return std::nullopt;
}

}  // namespace bills
