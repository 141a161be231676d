#include "reports/nieczytelne.h"

#include "platform/dao/kwotalimit.h"
#include "platform/report/report.h"

#include <QStringList>

namespace reports {

namespace {

struct Formularz {
    const char* prefiks;  // of the catalogue's template names
    const char* nazwa;
    const char* pit;  // the bills it takes
};

// PIT-11 is still PIT-8B inside the program.
constexpr Formularz kFormularze[] = {
    {"rapPIT8B", "PIT-11", "PIT-4"},
    {"rapPIT8A", "PIT-8A", "PIT-8A"},
    {"rapPIT4", "PIT-4", "PIT-4"},
};

const char* const kKwoty[] = {"WartBrutto", "UbSpoPraWart", "PodKoszWart", "PodPodstawa",
                              "PodZaliczka", "UbZdPraWart", "PodZdroWart", "WartNetto"};

// Whether a row of the data holds a value the report cannot take.
bool Nieczytelne(dao::Database& db, const QString& sql, const dao::Params& params) {
    auto rs = db.OpenRecordset(sql, dao::RecordsetType::ForwardOnly, params);
    bool jest = false;
    for (; !jest && !rs->IsEOF(); rs->MoveNext())
        for (int i = 0; !jest && i < rs->FieldCount(); ++i) report::ReadValue(*rs, i, jest);
    rs->Close();
    return jest;
}

}  // namespace

std::optional<QString> OdmowaFormularza(dao::Database& db, const QString& szablon, const QString& sql,
                                        const dao::Params& params) {
    const Formularz* f = nullptr;
    for (const Formularz& k : kFormularze)
        if (szablon.startsWith(QLatin1String(k.prefiks), Qt::CaseInsensitive)) {
            f = &k;
            break;
        }
    if (!f || !Nieczytelne(db, sql, params)) return std::nullopt;
    QStringList warunki;
    for (const char* k : kKwoty) warunki << dao::KwotaNieczytelnaSql(QStringLiteral("umrch.") + QLatin1String(k));
    QStringList rachunki;
    auto rs = db.OpenRecordset(QStringLiteral("SELECT numer FROM umrch WHERE PIT = ? AND (") +
                                   warunki.join(QStringLiteral(" OR ")) +
                                   QStringLiteral(") ORDER BY Rok, Miesiac, numer LIMIT 10"),
                               dao::RecordsetType::ForwardOnly, {QString::fromLatin1(f->pit)});
    for (; !rs->IsEOF(); rs->MoveNext()) rachunki << rs->Get(0).toString();
    rs->Close();
    QString tekst = QStringLiteral("Formularz %1 nie zostanie wydrukowany: jego dane obejmują kwotę zapisaną poza "
                                   "zakresem, której program nie może odczytać, więc sumy formularza byłyby błędne.")
                        .arg(QLatin1String(f->nazwa));
    if (!rachunki.isEmpty()) tekst += QStringLiteral("\nRachunki: ") + rachunki.join(QStringLiteral(", ")) + u'.';
    return tekst;
}

}  // namespace reports
