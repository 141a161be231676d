/*
 * Describes the calculation-period dictionary to the shared DictionaryForm: the table, a two-part
 * month and year key with ranges, the list query, and conversions between a list value and the
 * key. It also sets the usage queries that block a delete. The form adds two helpers. On New it
 * proposes the period after the newest one. When the month box loses focus and the name is empty,
 * it fills the name from the month.
 */
#include "sloDBOKO.h"

#include "ui_sloDBOKO.h"

#include "core/fieldops.h"
#include "core/forms.h"
#include "session/session.h"

#include <QEvent>
#include <QLineEdit>

lists::SlownikOpis sloDBOKO::Opis() {
    lists::SlownikOpis o;
    o.forma = QStringLiteral("sloDBOKO");
    o.tytul = QStringLiteral("Okresy obliczeniowe");
    o.tabela = QStringLiteral("dboko");
    o.tag = QStringLiteral("DBOKO");
    // The month is limited to 1..12 and the year to 1900..9999.
    o.klucz = {lists::SlownikPole(QStringLiteral("miesiac"), QStringLiteral("txtMiesiac")).Etykieta(QStringLiteral("Miesiąc")).Zakres(1, 12),
               lists::SlownikPole(QStringLiteral("rok"), QStringLiteral("txtRok")).Etykieta(QStringLiteral("Rok")).Zakres(1900, 9999)};
    o.kluczAutomatyczny = false;
    // The first column is the list value "month.year"; the second adds a tab and the name for
    // display.
    o.listaSql = QStringLiteral("SELECT miesiac || '.' || rok, miesiac || '.' || rok || char(9) || nazwa FROM dboko "
                                "ORDER BY rok DESC, miesiac DESC");
    o.lista = QStringLiteral("lstDBOKO");
    o.kluczZListy = [](const QVariant& v) {
        int miesiac = 0, rok = 0;
        // An invalid variant is parsed as Null; month and year start at 0.
        core::OkresParse(v.isValid() ? dao::Value(v.toString()) : dao::Null(), miesiac, rok);
        return lists::SlownikKlucz{miesiac, rok};
    };
    o.kluczDoListy = [](const lists::SlownikKlucz& k) {
        // Key {3, 2024} gives "3.2024", the same text as the list query's first column.
        return QVariant(QString::number(k.value(0).toInt()) + QLatin1Char('.') + QString::number(k.value(1).toInt()));
    };
    o.pola = {lists::SlownikPole(QStringLiteral("nazwa"), QStringLiteral("txtNazwa")).Etykieta(QStringLiteral("Nazwa okresu (miesiąca)"))};
    o.okresy = true;
    // Documents keep month and year, with no relation to the period: they are looked at.
    o.uzycie = {QStringLiteral("SELECT miesiac FROM umumo WHERE miesiac = ?1 AND rok = ?2"),
                QStringLiteral("SELECT miesiac FROM umrch WHERE miesiac = ?1 AND Rok = ?2")};
    o.wUzyciu = QStringLiteral("Okres nie może zostać usunięty, ponieważ należą do niego umowy lub rachunki.");
    return o;
}

QString sloDBOKO::MiesiacNazwa(int miesiac) {
    static const char* const nazwy[] = {"Styczeń", "Luty",     "Marzec",   "Kwiecień",    "Maj",      "Czerwiec",
                                        "Lipiec",  "Sierpień", "Wrzesień", "Październik", "Listopad", "Grudzień"};
    // Any number outside 1..12, such as 0 or 13, gives the empty name.
    return miesiac >= 1 && miesiac <= 12 ? QString::fromUtf8(nazwy[miesiac - 1]) : QString();
}

sloDBOKO::sloDBOKO(QWidget* parent) : DictionaryForm(Opis(), parent), ui(std::make_unique<Ui::sloDBOKO>()) {
    ui->setupUi(this);
    Ustaw();
    // The filter sits on the spin box's line edit, because that edit is what receives and loses
    // focus.
    ui->txtMiesiac->lineEdit()->installEventFilter(this);
}

sloDBOKO::~sloDBOKO() = default;

void sloDBOKO::OkresNastepny() {
    core::WaitCursor busy;
    try {
        const auto& db = session::state().BazaDanych;
        if (!db) return;
        // Newest first, so the first row is the latest period.
        auto rs = db->OpenRecordset(QStringLiteral("SELECT Miesiac, Rok FROM dboko ORDER BY rok DESC, Miesiac DESC"),
                                    dao::RecordsetType::Snapshot);
        if (rs->IsEOF()) {
            rs->Close();
            return;
        }
        int miesiac = rs->Get(0).toInt();
        int rok = rs->Get(1).toInt();
        rs->Close();
        // A non-positive stored month gives no proposal.
        if (miesiac <= 0) return;
        // For example, 5.2024 becomes 6.2024 and 12.2024 becomes 1.2025.
        if (miesiac < 12) {
            ++miesiac;
        } else {
            miesiac = 1;
            ++rok;
        }
        ui->txtMiesiac->setValue(miesiac);
        ui->txtNazwa->setText(MiesiacNazwa(miesiac));
        ui->txtRok->setValue(rok);
    } catch (const std::exception&) {
        // Only a proposal: the user types the period.
    }
}

bool sloDBOKO::eventFilter(QObject* watched, QEvent* event) {
    // Only an empty name is filled, so a name the user typed is kept.
    if (watched == ui->txtMiesiac->lineEdit() && event->type() == QEvent::FocusOut && ui->txtNazwa->text().isEmpty()) {
        if (const std::optional<double> m = ui->txtMiesiac->Value()) ui->txtNazwa->setText(MiesiacNazwa(int(*m)));
    }
    // The event still reaches the base form's own filtering.
    return DictionaryForm::eventFilter(watched, event);
}
