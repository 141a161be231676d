#include "contracts/zapis.h"

#include "contracts/kartoteka.h"
#include "contracts/tekst.h"
#include "core/errorshow.h"
#include "core/fieldops.h"
#include "core/forms.h"
#include "definitions/lookups.h"
#include "definitions/numeracja.h"
#include "platform/dao/kwotalimit.h"
#include "platform/ui/ui.h"
#include "schema/umumo.h"
#include "session/rejestry.h"
#include "session/rights.h"
#include "session/session.h"

namespace contracts {

namespace col = schema::umumo;

QString NumerIstnieje(const QString& numer) {
    return QStringLiteral("Dokument nr ") + numer +
           QStringLiteral(" istnieje już w rejestrze. Zmień numer dokumentu i spróbuj ponownie.");
}

QString NumerZRachunkami(const QString& numer) {
    return QStringLiteral("Do umowy nr ") + numer +
           QStringLiteral(" wystawione zostały rachunki. Numeru takiej umowy nie można zmienić.");
}

namespace {

void informacja(const QString& text) { ui::MsgBox(text, ui::Buttons::Ok, ui::Icon::Information); }
void ostrzezenie(const QString& text) { ui::MsgBox(text, ui::Buttons::Ok, ui::Icon::Warning); }
bool pytanie(const QString& text, int domyslny) {
    return ui::MsgBox(text, ui::Buttons::YesNo, ui::Icon::Question, QString(), domyslny) == ui::Answer::Yes;
}

// The stored contract of the register with this number: nullopt when there is none, else its
// closed mark.
std::optional<bool> zapisana(dao::Database& db, qint32 indrum, const QString& numer) {
    auto rs = db.OpenRecordset(QStringLiteral("SELECT wskzam FROM umumo WHERE Indrum = ? AND numer = ?"),
                               dao::RecordsetType::Snapshot, {indrum, numer});
    if (rs->IsEOF()) {
        rs->Close();
        return std::nullopt;
    }
    const bool zamknieta = rs->Get(0).toInt() != 0;
    rs->Close();
    return zamknieta;
}

QString tekst(const QString& s) { return s.isNull() ? QStringLiteral("") : s; }

}  // namespace

WynikZapisu ZapiszUmowe(const std::shared_ptr<dao::Database>& db, PolaUmowy& p, const QString& tag) {
    WynikZapisu w;
    if (!db || !session::MozeEdytowac()) return w;
    core::WaitCursor busy;

    // Checks, each refusal telling the user; nothing is written.
    if (p.numer.isEmpty()) {
        informacja(kNumerBrak);
        return w;
    }
    if (!p.data) {
        informacja(kDataBrak);
        w.fokus = Fokus::Data;
        return w;
    }
    if (!p.wartBrutto || p.wartBruttoBledna) {
        informacja(kKwotaBrak);
        w.fokus = Fokus::WartBrutto;
        return w;
    }
    if (!dao::KwotaDopuszczalna(*p.wartBrutto)) {
        ostrzezenie(dao::KwotaPozaZakresem(QStringLiteral("Kwota umowy")));
        w.fokus = Fokus::WartBrutto;
        return w;
    }
    if (p.indbio <= 0) {
        informacja(kBiorcaBrak);
        w.fokus = Fokus::Biorca;
        return w;
    }
    int rok = 0, miesiac = 0;
    if (!core::OkresSprawdz(*p.data, rok, miesiac)) return w;
    if (!definitions::DokumentDoZapisu(*db, definitions::kUmowy, p.numer, miesiac, rok)) return w;
    {
        // The register's access and the own-documents switch of the logged user.
        const qint32 rej = session::state().RejestrId;
        const bool poprawka = !p.numerPoprzedni.isEmpty() && p.rejestrPoprzedni == rej;
        if (!session::SprawdzDokument(rej, poprawka ? definitions::AutorDokumentu(*db, definitions::kUmowy, rej, p.numerPoprzedni) : QString())) return w;
    }
    if (!p.indumo) {
        w.parametryRejestru = pytanie(kDefinicjaBrak, 2);
        return w;
    }
    QString szablon;
    bool szablonCzytany = true;
    try {
        szablon = UmoTrescOdczyt(*db, p.indumo);
    } catch (...) {
        szablonCzytany = false;  // an unreadable template is not a missing one; the save reads it again
    }
    if (szablonCzytany && szablon.isEmpty() && !pytanie(kSzablonBrak, 2)) {
        w.fokus = Fokus::UmoTresc;
        return w;
    }

    const session::State& s = session::state();
    const qint32 rejestr = s.RejestrId;
    try {
        dao::TransactionGuard transakcja(*db);
        // A correction replaces its own stored version only, in its own register.
        const bool korekta = !p.numerPoprzedni.isEmpty() && p.rejestrPoprzedni == rejestr;
        if (!korekta && s.RejestrNumAuto && !s.RejestrNumEdycja) {
            // The number is drawn now: it may differ from the one shown, which another document may
            // have taken meanwhile.
            p.numer = definitions::NumerNastepny(*db, definitions::kUmowy, rejestr, *p.data);
            if (definitions::NumerBledny(p.numer)) {
                ostrzezenie(definitions::kNumerNiepoprawny);
                return w;
            }
        }
        const QString klucz = korekta ? p.numerPoprzedni : p.numer;
        const std::optional<bool> stored = zapisana(*db, rejestr, klucz);
        if (!stored || !korekta) {
            if (stored || (klucz != p.numer && zapisana(*db, rejestr, p.numer))) {
                ostrzezenie(NumerIstnieje(p.numer));
                return w;
            }
            qint32 ostatni = 0;
            QDate ostatniaData;
            const QString ostatniNumer =
                definitions::NumerOstatni(*db, definitions::kUmowy, rejestr, *p.data, ostatni, ostatniaData);
            if (!ostatniNumer.isEmpty() && ostatni > 0 && ostatniaData.isValid() && *p.data < ostatniaData) {
                if (!pytanie(QStringLiteral("Data dokumentu jest wcześniejsza od daty ostanio zapisanego dokumentu. "
                                            "Ostatni dokument zapisano w dniu: ") +
                                 DataKrotka(ostatniaData) + QStringLiteral(". Zapisać dokument?"),
                             2)) {
                    w.fokus = Fokus::Data;
                    return w;
                }
            }
            w.tryb = QStringLiteral("Nowy");
        } else {
            if (*stored) {
                ostrzezenie(QStringLiteral("Dokument nr ") + klucz +
                            QStringLiteral(" należy do zamkniętego miesiąca. Zapis zabroniony."));
                return w;
            }
            if (p.numer != klucz) {
                if (zapisana(*db, rejestr, p.numer)) {
                    ostrzezenie(NumerIstnieje(p.numer));
                    return w;
                }
                if (IleRachunkow(*db, rejestr, klucz) > 0) {
                    ostrzezenie(NumerZRachunkami(klucz));
                    return w;
                }
            }
            if (p.dokZmieniony &&
                !pytanie(QStringLiteral("Dokument nr ") + klucz +
                             QStringLiteral(" został zmieniony. Zapisać aktualną wersję dokumentu?"),
                         1))
                return w;
            db->Execute(QStringLiteral("DELETE FROM umumo WHERE Indrum = ? AND numer = ?"), {rejestr, klucz});
            w.tryb = QStringLiteral("Popraw");
        }

        auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM umumo WHERE Indrum = ? AND numer = ?"),
                                    dao::RecordsetType::Dynaset, {rejestr, p.numer});
        rs->AddNew();
        rs->Set(col::Indrum, rejestr);
        rs->Set(col::Numer, core::TextToRst(p.numer));
        rs->Set(col::Data, *p.data);
        rs->Set(col::Indumo, *p.indumo);
        rs->Set(col::Dataod, p.dataod ? dao::Value(*p.dataod) : dao::Null());
        rs->Set(col::Datado, p.datado ? dao::Value(*p.datado) : dao::Null());
        rs->Set(col::WartBrutto, schema::ToValue(p.wartBrutto));
        rs->Set(col::Przedmiot, tekst(p.przedmiot));
        rs->Set(col::Obowiazki, tekst(p.obowiazki));
        rs->Set(col::Indfpl, p.indfpl ? dao::Value(*p.indfpl) : dao::Null());
        rs->Set(col::Dniplat, Val(p.dni));
        rs->Set(col::Terplat, core::TextToRst(p.terplat));
        rs->Set(col::Indbio, p.indbio);
        rs->Set(col::Nazbio, tekst(p.nazbio));
        rs->Set(col::Adrbio, tekst(p.adrbio));
        rs->Set(col::Edycja, p.edycja);
        // The standard text carries the values saved (a number drawn above among them); an
        // individual text is the contract's own and is never made again from the definition.
        if (!p.edycja) p.umoTresc = SzablonWypelnij(*db, szablonCzytany ? szablon : UmoTrescOdczyt(*db, p.indumo), p);
        rs->Set(col::UmoTresc, tekst(p.umoTresc));
        rs->Set(col::Uwagi, core::TextToRst(p.uwagi));
        rs->Set(col::miesiac, miesiac);
        rs->Set(col::rok, rok);
        rs->Set(col::Indoso, core::TextToRst(s.UzytkownikId));
        rs->Set(col::Datazap, ui::Now());
        if (!core::RstCheck(*db, *rs, col::kTable)) {
            rs->CancelUpdate();
            rs->Close();
            return w;
        }
        rs->Update();
        rs->Close();
        transakcja.Commit();
        w.zapisany = true;
    } catch (const std::exception& e) {
        core::ErrorShow(tag, e);
        w = WynikZapisu{};
    }
    return w;
}

}  // namespace contracts
