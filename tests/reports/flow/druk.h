// The print dialog as the program assembles it, over the demo company: the run loads the shipped
// templates from beside the test program, the document printouts' program fields are registered
// with it, and the scripted responder offers one printer, "Biuro", whose jobs are PDF files.
#pragma once

#include "core/printrequest.h"
#include "reports/fixture.h"
#include "reports/listquery.h"

#include <QList>
#include <QObject>
#include <QRectF>
#include <QTimer>

#include <functional>
#include <memory>

namespace reports {
class rapPrint;
}

namespace rtest {

// The contractor list as a printout takes it over, without its window.
class ListaKontrahentow : public QObject, public reports::ListaWydruku {
public:
    reports::ZapytanieListy ZapytanieWydruku() const override;
};

class DrukTest : public ReportsTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The dialog prepared for `r` (not shown), on template `szablon` when given.
    static reports::rapPrint& Otworz(const core::PrintRequest& r, const QString& szablon = QString());
    // The parameter row labelled `etykieta` set as the user would (false: no such row).
    static bool Parametr(reports::rapPrint& o, const QString& etykieta, const QVariant& wartosc);
    // "&Wyślij" with the work folder in the test's folder: the path of the PDF it wrote ("" when none).
    QString Wyslij(reports::rapPrint& o);

    // A standard bill as the bill form asks for it: register 1, its number, the amount to pay as a
    // number, the five switches.
    core::PrintRequest Rachunek(const QString& numer, const QStringList& przelaczniki = {"1", "1", "1", "1", "0"}) const;
    // Runs `akcja` once a modal window `T` of `okno` is shown (its exec() running); gives up after
    // a few seconds, so that a window that never opens fails the test instead of hanging it.
    template <class T>
    static void GdyOtwarte(QObject* okno, std::function<void(T*)> akcja) {
        auto* t = new QTimer(okno);
        auto proby = std::make_shared<int>(0);
        QObject::connect(t, &QTimer::timeout, okno, [t, okno, akcja, proby] {
            T* w = okno->findChild<T*>();
            if (w && w->isVisible()) {
                t->stop();
                t->deleteLater();
                akcja(w);
            } else if (++*proby > 500) {
                t->stop();
                t->deleteLater();
            }
        });
        t->start(10);
    }
    // The words of a PDF's page with their boxes (points, from the page's top left), as pdftotext
    // finds them.
    struct Slowo {
        QString tekst;
        QRectF pole;
    };
    static QList<Slowo> Slowa(const QString& pdf, int strona = 1);
    // The contract text of the demo contracts, as the bills print it.
    static const QString kTrescUmowy;
};

}  // namespace rtest
