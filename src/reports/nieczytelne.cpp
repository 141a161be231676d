#include "reports/nieczytelne.h"

#include "core/wyliczenie.h"
#include "platform/dao/kwotalimit.h"
#include "platform/report/report.h"

#include <QStringList>

#include <iterator>

namespace reports {

namespace {

struct Formularz {
    const char* prefiks;  // of the catalogue's template names
    const char* nazwa;
};

// PIT-11 is still PIT-8B inside the program.
constexpr Formularz kFormularze[] = {
    {"rapPIT8B", "PIT-11"},
    {"rapPIT8A", "PIT-8A"},
    {"rapPIT4", "PIT-4"},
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

// The boxes of the amounts of kKwoty, in its order, as a refusal names them.
const char* const kPolaKwot[] = {"przychód (kwota brutto)",
                                 "składki na ubezpieczenia społeczne",
                                 "koszty uzyskania przychodu",
                                 "podstawa opodatkowania",
                                 "zaliczka na podatek",
                                 "składka na ubezpieczenie zdrowotne",
                                 "składka zdrowotna odliczona od podatku",
                                 "kwota do wypłaty"};
static_assert(std::size(kPolaKwot) == std::size(kKwoty));

constexpr core::Odmiana kInniPracownicy{"inny pracownik", "inni pracownicy", "innych pracowników"};

// Whom the sums of `sumy` that leave the money range belong to, each with its boxes: "the period's
// total – boxes" or "worker – boxes", in the order of the queries' rows; `wszystkich` counts them.
QStringList SumyPozaZakresem(dao::Database& db, const QList<std::pair<QString, dao::Params>>& sumy,
                             qint64& wszystkich) {
    QStringList kto;
    QList<QStringList> pola;
    for (const auto& [sql, params] : sumy) {
        auto rs = db.OpenRecordset(sql, dao::RecordsetType::ForwardOnly, params);
        for (; !rs->IsEOF(); rs->MoveNext()) {
            QStringList tu;
            for (int i = 0; i < int(std::size(kPolaKwot)) && i + 1 < rs->FieldCount(); ++i) {
                bool poza = false;
                report::ReadValue(*rs, i + 1, poza);
                if (poza) tu << QString::fromUtf8(kPolaKwot[i]);
            }
            if (tu.isEmpty()) continue;
            const dao::Value nazwa = rs->Get(0);
            const QString k = dao::IsNull(nazwa) ? QStringLiteral("suma okresu") : nazwa.toString();
            qsizetype j = kto.indexOf(k);
            if (j < 0) {
                kto << k;
                pola << QStringList();
                j = kto.size() - 1;
            }
            for (const QString& p : tu)
                if (!pola[j].contains(p)) pola[j] << p;
        }
        rs->Close();
    }
    wszystkich = kto.size();
    QStringList wymienieni;
    for (qsizetype j = 0; j < kto.size() && j < core::kWymienionychNajwiecej; ++j)
        wymienieni << kto[j] + QStringLiteral(" – ") + pola[j].join(QStringLiteral(", "));
    return wymienieni;
}

// " And (...)": a bill one of whose `kwoty` is no amount.
QString nieczytelnaKwota(const QStringList& kwoty) {
    QStringList warunki;
    for (const QString& k : kwoty) warunki << dao::KwotaNieczytelnaSql(k);
    return QStringLiteral(" And (") + warunki.join(QStringLiteral(" OR ")) +
           QStringLiteral(") ORDER BY umrch.Rok, umrch.Miesiac, umrch.Numer");
}

}  // namespace

QStringList KwotyZestawienia() {
    QStringList kwoty;
    for (const char* k : kKwoty) kwoty << QStringLiteral("umrch.") + QLatin1String(k);
    return kwoty;
}

QString RachunkiNieczytelneSql(const QString& zrodlo) {
    return QStringLiteral("SELECT umrch.Numer") + zrodlo + nieczytelnaKwota(KwotyZestawienia());
}

QString RachunkiPominieteSql(const QString& zrodlo, const QStringList& kwoty) {
    return QStringLiteral("SELECT umrch.Numer, swbio.Nazwisko, swbio.Imie") + zrodlo + nieczytelnaKwota(kwoty);
}

QString RachunekPelny() {
    return QStringLiteral(" And EXISTS (SELECT 1 FROM swrum WHERE swrum.Indrum = umrch.Indrum) And EXISTS (SELECT 1 "
                          "FROM umumo, swbio WHERE umumo.Indrum = umrch.Indrum And umumo.Numer = umrch.Numumo And "
                          "swbio.Indbio = umumo.Indbio) ");
}

QString RachunkiNiepelneSql(const QString& warunki) {
    // A bill's register is its contract's: a register condition asked of the contract is asked
    // of the bill, whose contract may be gone.
    const QString rejestr = QString(warunki).replace(QStringLiteral("umumo.Indrum"), QStringLiteral("umrch.Indrum"),
                                                     Qt::CaseInsensitive);
    return QStringLiteral(
               "SELECT umrch.Numer, swbio.Nazwisko, swbio.Imie, CASE WHEN swrum.Indrum IS NULL THEN 'bez rejestru' "
               "WHEN umumo.Numer IS NULL THEN 'bez umowy' ELSE 'bez pracownika' END FROM umrch LEFT JOIN swrum ON "
               "swrum.Indrum = umrch.Indrum LEFT JOIN umumo ON umumo.Indrum = umrch.Indrum And umumo.Numer = "
               "umrch.Numumo LEFT JOIN swbio ON swbio.Indbio = umumo.Indbio LEFT JOIN swfpl ON umrch.Indfpl = "
               "swfpl.Indfpl WHERE (swrum.Indrum IS NULL OR umumo.Numer IS NULL OR swbio.Indbio IS NULL) ") +
           rejestr + QStringLiteral(" ORDER BY umrch.Rok, umrch.Miesiac, umrch.Numer");
}

QString NiepelneUwaga(dao::Database& db, const std::pair<QString, dao::Params>& niepelne) {
    if (niepelne.first.isEmpty()) return QString();
    QStringList rachunki;
    auto rs = db.OpenRecordset(niepelne.first, dao::RecordsetType::ForwardOnly, niepelne.second);
    for (; !rs->IsEOF(); rs->MoveNext()) {
        QStringList slowa;
        for (int i = 0; i < 3; ++i)
            if (const QString t = rs->Get(i).toString().trimmed(); !t.isEmpty()) slowa << t;
        rachunki << slowa.join(u' ') + QStringLiteral(" (") + rs->Get(3).toString() + u')';
    }
    rs->Close();
    if (rachunki.isEmpty()) return QString();
    return QStringLiteral("Wydruk nie obejmuje rachunków, których umowy, pracownika lub rejestru nie ma w bazie: ") +
           rachunki.join(QStringLiteral("; ")) + u'.';
}

QStringList RachunkiPominiete(dao::Database& db, const std::pair<QString, dao::Params>& pominiete) {
    QStringList rachunki;
    if (pominiete.first.isEmpty()) return rachunki;
    auto rs = db.OpenRecordset(pominiete.first, dao::RecordsetType::ForwardOnly, pominiete.second);
    for (; !rs->IsEOF(); rs->MoveNext()) {
        QStringList slowa;
        for (int i = 0; i < 3; ++i)
            if (const QString t = rs->Get(i).toString().trimmed(); !t.isEmpty()) slowa << t;
        rachunki << slowa.join(u' ');
    }
    rs->Close();
    return rachunki;
}

std::optional<QString> OdmowaFormularza(dao::Database& db, const QString& szablon, const QString& sql,
                                        const dao::Params& params, const std::pair<QString, dao::Params>& nieczytelne,
                                        const QList<std::pair<QString, dao::Params>>& sumy) {
    const Formularz* f = nullptr;
    for (const Formularz& k : kFormularze)
        if (szablon.startsWith(QLatin1String(k.prefiks), Qt::CaseInsensitive)) {
            f = &k;
            break;
        }
    if (!f) return std::nullopt;
    // Judged bill by bill: a sum hides what it summed (two such amounts cancel, a text adds 0).
    QStringList rachunki;
    qint64 wszystkich = 0;
    if (!nieczytelne.first.isEmpty()) {
        auto rs = db.OpenRecordset(nieczytelne.first, dao::RecordsetType::ForwardOnly, nieczytelne.second);
        for (; !rs->IsEOF(); rs->MoveNext())
            if (++wszystkich <= core::kWymienionychNajwiecej) rachunki << rs->Get(0).toString();
        rs->Close();
    }
    if (rachunki.isEmpty()) {
        // Every bill readable, yet a sum beyond what the money type holds would leave its box empty.
        qint64 ilu = 0;
        if (const QStringList poza = SumyPozaZakresem(db, sumy, ilu); !poza.isEmpty())
            return QStringLiteral("Formularz %1 nie zostanie wydrukowany: suma kwot jego rachunków wykracza poza "
                                  "zakres, który program może obliczyć, więc pole formularza byłoby puste lub błędne.")
                       .arg(QLatin1String(f->nazwa)) +
                   QStringLiteral("\nSumy: ") +
                   core::Wymienione(poza, ilu, kInniPracownicy, QStringLiteral("; ")) + u'.';
    }
    if (rachunki.isEmpty() && !Nieczytelne(db, sql, params)) return std::nullopt;
    QString tekst = QStringLiteral("Formularz %1 nie zostanie wydrukowany: jego dane obejmują kwotę zapisaną poza "
                                   "zakresem, której program nie może odczytać, więc sumy formularza byłyby błędne.")
                        .arg(QLatin1String(f->nazwa));
    if (!rachunki.isEmpty())
        tekst += QStringLiteral("\nRachunki: ") + core::Wymienione(rachunki, wszystkich, core::kInneRachunki) + u'.';
    return tekst;
}

}  // namespace reports
