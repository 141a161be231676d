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
