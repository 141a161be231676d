#include "definitions/widgetRejestr.h"
#include "core/step.h"

#include "core/fieldops.h"
#include "core/forms.h"
#include "core/settings.h"
#include "core/shell.h"
#include "session/session.h"
#include "core/widgetForms.h"
#include "core/widgetShell.h"
#include "definitions/rejestr.h"
#include "mainwindow/frame.h"
#include "platform/controls/qorcombo.h"
#include "platform/controls/qorlistcheck.h"
#include "platform/ui/ui.h"

#include <QDate>
#include <QLineEdit>

namespace definitions {

namespace {

controls::QorCombo* selector(const char* name) {
    mainwindow::Frame* f = mainwindow::frame();
    QObject* w = f ? f->window() : nullptr;
    return w ? w->findChild<controls::QorCombo*>(QString::fromLatin1(name)) : nullptr;
}

// Runs a step on its own: a failure is ignored and the next step runs.
// The register selector keeps its event block as it was.
class Blocked {
public:
    explicit Blocked(controls::QorCombo* c) : c_(c), held_(c->BlockClick()) { c_->setBlockClick(true); }
    ~Blocked() { c_->setBlockClick(held_); }

private:
    controls::QorCombo* c_;
    bool held_;
};

}  // namespace

void UstawOkresRejestr() {
    core::WaitCursor busy;
    const std::shared_ptr<dao::Database> db = session::state().BazaDanych;
    core::Step([&] {
        if (mainwindow::Frame* f = mainwindow::frame()) f->bindSelectors(db);
    });
    core::Step([&] { RejestrComboFill(); });
    core::Step([&] {
        controls::QorCombo* okres = selector("cmbOkres");
        if (!okres) return;
        okres->Refresh();
        const QString miesiac = core::RegParProgRead(QStringLiteral("Miesiac"), QString());
        const QString rok = core::RegParProgRead(QStringLiteral("Rok"), QString());
        QVariant value = miesiac + QLatin1Char('.') + rok;
        if (!okres->Exists(value)) {
            // Nothing remembered yet (the first start), or a period this company has not: this
            // month when it is defined, else the newest.
            const QDate today = ui::Today();
            const QString biezacy = QStringLiteral("%1.%2").arg(today.month()).arg(today.year());
            // The selector offers the newest period first; it offers the empty choice too, so
            // nothing is current after its refresh.
            const QList<controls::Entry>& okresy = okres->entries();
            value = okres->Exists(biezacy) ? QVariant(biezacy) : okresy.isEmpty() ? QVariant() : okresy.first().value;
        }
        // The change handling runs as for a user's choice.
        okres->setBlockClick(false);
        okres->setValue(value);
    });
    core::Step([&] {
        if (db) ParametryUmowOdczyt(*db);
    });
    core::Step([&] { OdczytUmRejestr(); });
    core::Step([&] { OkresOdczyt(); });
}

void RejestrComboFill() {
    controls::QorCombo* rejestr = selector("cmbUmRejestr");
    if (!rejestr) return;
    // Exclusions that could not be read leave the selector without a row source: its next refresh
    // (a register changed, the list of registers read again) reads them again.
    if (!rejestr->property("wykluczeniaPonownie").toBool()) {
        rejestr->setProperty("wykluczeniaPonownie", true);
        QObject::connect(rejestr, &controls::QorCombo::RefreshRequest, rejestr, [] {
            RejestrComboFill();
            OdczytUmRejestr();
        });
    }
    Blocked blocked(rejestr);
    const core::RowSource source{QStringLiteral("SELECT indrum, nazwa FROM swrum"), QString(), QStringLiteral("nazwa")};
    if (session::Zalogowany()) {
        core::WykluczeniaUstaw(*rejestr, source, QStringLiteral("swrum"), QStringLiteral("Indrum"),
                               session::state().UzytkownikId);
    } else {
        // Nobody has exclusions, and reading them would store a key of no user.
        if (!session::state().BazaPolaczona) return;
        rejestr->setSql(core::WykluczeniaSql(source, QStringLiteral("Indrum"), {}));
        rejestr->Refresh();
    }
    // Nothing remembered yet (the first start): the first register offered stays chosen.
    const QString remembered = core::RegParProgRead(QStringLiteral("Rejestr"), QString());
    if (remembered.isEmpty()) return;
    // The remembered one may be another company's, or one this user may not use: then the first
    // offered, as at the first start.
    const QVariant id = qlonglong(core::LeadingNumber(remembered));
    if (rejestr->Exists(id)) rejestr->setValue(id);
    else rejestr->setListIndex(rejestr->ListCount() > 0 ? 0 : -1);
}

bool OdczytUmRejestr() {
    const std::shared_ptr<dao::Database> db = session::state().BazaDanych;
    controls::QorCombo* rejestr = selector("cmbUmRejestr");
    if (!db) return true;
    if (RejestrOdczyt(*db, rejestr ? rejestr->Value() : QVariant())) return true;
    if (rejestr) {
        Blocked blocked(rejestr);
        const qint32 id = session::state().RejestrId;
        rejestr->setValue(id > 0 ? QVariant(qlonglong(id)) : QVariant());
    }
    return false;
}

void RejestrRefresh() { OdczytUmRejestr(); }

QList<QPair<QVariant, QString>> UmowyWpisy(const QString& dozwolone, bool symbole) {
    QList<QPair<QVariant, QString>> wpisy;
    const std::shared_ptr<dao::Database> db = session::state().BazaDanych;
    if (!db) return wpisy;
    const QStringList ids = controls::QorListCheck::SplitKeys(dozwolone);
    auto rs = db->OpenRecordset(QStringLiteral("SELECT indumo, nazwa, symbol FROM swumo ORDER BY nazwa"),
                                dao::RecordsetType::ForwardOnly);
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const QString id = rs->Get(QStringLiteral("indumo")).toString();
        if (!ids.contains(id)) continue;
        wpisy.append({rs->Get(QStringLiteral("indumo")),
                      core::RstToText(*rs, symbole ? QStringLiteral("symbol") : QStringLiteral("nazwa"))});
    }
    rs->Close();
    return wpisy;
}

void UmowyComboUstaw(controls::QorCombo& chooser, const QString& pierwszy, const QList<QPair<QVariant, QString>>& wpisy) {
    chooser.Clear();
    if (!pierwszy.isEmpty()) chooser.AddEntry(QString(), pierwszy);
    for (const auto& [wartosc, tekst] : wpisy) chooser.AddEntry(wartosc, tekst);
    if (chooser.ListCount() > 0) chooser.setListIndex(0);
}

void UmowyComboWypelnij(const QString& dozwolone, controls::QorCombo& chooser, const QString& pierwszy, bool symbole) {
    chooser.Clear();  // nothing of what it offered before stays when the read fails
    UmowyComboUstaw(chooser, pierwszy, UmowyWpisy(dozwolone, symbole));
}

void SkladnikiNumeru(controls::QorCombo& chooser) {
    const bool blok = chooser.BlockClick();
    chooser.setBlockClick(true);
    chooser.setAllowNull(false);
    chooser.Clear();
    chooser.AddEntry(QString(), QStringLiteral("(brak)"));
    chooser.AddEntry(kSkladnikMiesiac, QStringLiteral("Miesiąc"));
    chooser.AddEntry(kSkladnikRok2, QStringLiteral("Rok [2]"));
    chooser.AddEntry(kSkladnikRok4, QStringLiteral("Rok [4]"));
    chooser.setBlockClick(blok);
}

void PostacNumeruUstaw(const PostacNumeru& p) {
    p.tekst->setMaxLength(kTekstSzablonuMax);
    p.s1->setAllowNull(false);
    p.s1->setBlockClick(true);
    p.s1->AddEntry(QStringLiteral("Numer"), QStringLiteral("Numer"));
    p.s1->setListIndex(0);
    p.s1->setBlockClick(false);
    core::ControlEnable(p.s1, false);
    SkladnikiNumeru(*p.s2);
    SkladnikiNumeru(*p.s3);
}

void RejestryOdswiez() {
    controls::QorCombo* rejestr = selector("cmbUmRejestr");
    if (!rejestr) {
        core::ComboRefreshBySlownik(QStringLiteral("SWRUM"));
        return;
    }
    Blocked blocked(rejestr);
    core::ComboRefreshBySlownik(QStringLiteral("SWRUM"));
}

void StartOknoLista(controls::QorCombo& chooser) {
    chooser.Clear();
    chooser.AddEntry(QString(), QStringLiteral("(brak)"));
    chooser.AddEntry(QStringLiteral("Umowy"), QStringLiteral("Kartoteka umów"));
    chooser.AddEntry(QStringLiteral("Rachunki"), QStringLiteral("Kartoteka rachunków"));
    chooser.AddEntry(QStringLiteral("Pracownicy"), QStringLiteral("Pracownicy"));
}

void OkresOdczyt() {
    core::Step([] {
        controls::QorCombo* okres = selector("cmbOkres");
        OkresUstaw(okres ? okres->Value() : QVariant());
    });
}

}  // namespace definitions
