// Printouts run through the print dialog's own run to a PDF from the demo company, read back with
// pdftotext: the fixture and the readers the statement tests share.
#pragma once

#include "core/printrequest.h"
#include "reports/fixture.h"
#include "reports/parameters.h"
#include "reports/rapPrint.h"
#include "reports/widgetCommands.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>

#include <tuple>

namespace rtest {

// pdftotext's text line by line (the layout kept), every run of blanks of any kind as one space:
// a row of the printout is a line of the text.
inline QString Tekst(const QString& pdf) {
    QStringList wiersze;
    const QString t = testsupport::RunTool(QStringLiteral("pdftotext"),
                                           {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf,
                                            QStringLiteral("-")});
    for (QString w : t.split(u'\n')) wiersze << w.replace(QChar(0x00A0), u' ').replace(QChar(0x202F), u' ').simplified();
    return wiersze.join(u'\n');
}

// Tekst with the runs a reader keeps apart (two blanks or more) two blanks apart, and a figure that took two lines in its box (too wide for it even at the smallest size)
// read whole on its row: a line of nothing but figures whose runs each end where a run of the line
// above ends (figures are right-aligned) that is no whole amount yet (no ",dd" at its end) is the
// rest of those figures.
inline QString TekstTabeli(const QString& pdf) {
    QString t = testsupport::RunTool(QStringLiteral("pdftotext"),
                                     {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf,
                                      QStringLiteral("-")});
    t.replace(QChar(0x00A0), u' ').replace(QChar(0x202F), u' ');
    struct Run {
        qsizetype koniec;
        QString tekst;
    };
    static const QRegularExpression przerwa(QStringLiteral(" {2,}"));
    static const QRegularExpression liczby(QStringLiteral("^[-\\d ,]+$"));
    static const QRegularExpression kwota(QStringLiteral(",\\d\\d$"));
    auto runy = [](const QString& linia) {
        QList<Run> r;
        qsizetype od = 0;
        while (od < linia.size()) {
            while (od < linia.size() && linia[od] == u' ') ++od;
            if (od >= linia.size()) break;
            const QRegularExpressionMatch m = przerwa.match(linia, od);
            const qsizetype koniec = m.hasMatch() ? m.capturedStart() : linia.size();
            r.append({koniec, linia.mid(od, koniec - od)});
            od = koniec;
        }
        return r;
    };
    QList<QList<Run>> wiersze;
    for (const QString& linia : t.split(u'\n')) {
        QList<Run> r = runy(linia);
        bool dalsza = !r.isEmpty() && !wiersze.isEmpty() && !wiersze.back().isEmpty() && liczby.match(linia).hasMatch();
        for (const Run& x : r)
            dalsza = dalsza && std::any_of(wiersze.back().begin(), wiersze.back().end(),
                                           [&](const Run& y) {
                                               return std::abs(y.koniec - x.koniec) <= 1 && !kwota.match(y.tekst).hasMatch();
                                           });
        if (!dalsza) {
            wiersze.append(r);
            continue;
        }
        for (const Run& x : r)
            for (Run& y : wiersze.back())
                if (std::abs(y.koniec - x.koniec) <= 1 && !kwota.match(y.tekst).hasMatch()) y.tekst += u' ' + x.tekst;
    }
    QStringList linie;
    for (const QList<Run>& r : wiersze) {
        QStringList teksty;
        for (const Run& x : r) teksty << x.tekst.simplified();
        linie << teksty.join(QStringLiteral("  "));
    }
    return linie.join(u'\n');
}

using Parametry = QList<std::tuple<int, QVariant, QString>>;  // position, value, text

class WydrukTest : public ReportsTest {
protected:
    void SetUp() override {
        ReportsTest::SetUp();
        locale_ = QLocale();
        QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
        reports::InstallReportPrint();
        Dokumenty();
    }
    void TearDown() override {
        if (reports::rapPrint* o = reports::rapPrint::Instance()) o->close();
        core::SetReportPrintHandler(nullptr);
        QLocale::setDefault(locale_);
        ReportsTest::TearDown();
    }

    // Opens the dialog on the code, gives it the list (when one), sets parameters (position,
    // value, text) and runs the template to a PDF; the PDF's path, or empty when nothing came out.
    // `dokument` gives ParRap1, ParRap2… of a document's printout.
    QString Drukuj(const QString& kod, const QString& szablon, QObject* lista = nullptr, const Parametry& parametry = {},
                   const QVariantList& dokument = {}) {
        core::PrintRequest r{QString(), kod, QStringLiteral("Raport")};
        r.BezPokazu = true;
        for (int i = 0; i < dokument.size() && i < int(r.ParRap.size()); ++i) r.ParRap[size_t(i)] = dokument[i];
        core::ReportPrint(nullptr, r);
        reports::rapPrint* o = reports::rapPrint::Instance();
        if (!o) return QString();
        o->UstawListe(lista);
        for (const auto& [pozycja, wartosc, tekst] : parametry) {
            reports::RapParametr& p = (*reports::RapParametry())[pozycja];
            p.Wartosc = wartosc.isValid() ? dao::Value(wartosc) : dao::Null();
            p.Tekst = tekst;
        }
        const QString plik = dir_.file(szablon + QStringLiteral(".pdf"));
        QFile::remove(plik);
        if (!o->DrukujDoPdf(szablon, plik) || !QFile::exists(plik)) return QString();
        return plik;
    }
    // The contractor of a contract, "Nazwisko Imie".
    QString Nazwisko(const QString& numerUmowy) {
        return Wartosc(QStringLiteral("SELECT IFNULL(swbio.Nazwisko, '') || ' ' || IFNULL(swbio.Imie, '') FROM swbio, "
                                      "umumo WHERE swbio.Indbio = umumo.Indbio And umumo.Numer = ?"),
                       {numerUmowy})
            .toString();
    }
    // An amount as the printout writes it ("#,##0.00" in Polish).
    static QString Kwota(const QVariant& v) {
        return dao::Currency::tryFromDouble(v.toDouble()).value_or(dao::Currency()).format(2, u",", u" ", u"-");
    }

    QLocale locale_;
};

}  // namespace rtest
