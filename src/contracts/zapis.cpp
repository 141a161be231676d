#include "contracts/zapis.h"

#include "contracts/kartoteka.h"
#include "contracts/tekst.h"
#include "core/errorshow.h"
#include "core/fieldops.h"
#include "core/forms.h"
#include "core/wyliczenie.h"
#include "core/zmieniony.h"
#include "definitions/lookups.h"
#include "definitions/numeracja.h"
#include "definitions/zapisdok.h"
#include "platform/dao/busy.h"
#include "platform/dao/kwotalimit.h"
#include "platform/ui/ui.h"
#include "schema/umumo.h"
#include "session/rejestry.h"
#include "session/rights.h"
#include "session/session.h"

namespace contracts {

namespace col = schema::umumo;

QString OkresOdwrocony(const QDate& dataod, const QDate& datado) {
    return QStringLiteral("Data zakończenia umowy (") + DataKrotka(datado) +
           QStringLiteral(") jest wcześniejsza od daty rozpoczęcia (") + DataKrotka(dataod) +
           QStringLiteral("). Popraw okres obowiązywania umowy i spróbuj ponownie.");
}

QString NumerIstnieje(const QString& numer) {
    return QStringLiteral("Dokument nr ") + numer +
           QStringLiteral(" istnieje już w rejestrze. Zmień numer dokumentu i spróbuj ponownie.");
}

QString NumerZRachunkami(const QString& numer) {
    return QStringLiteral("Do umowy nr ") + numer +
           QStringLiteral(" wystawione zostały rachunki. Numeru takiej umowy nie można zmienić.");
}

QString BiorcaZRachunkami(const QString& numer, const QStringList& rachunki) {
    return QStringLiteral("Do umowy nr ") + numer + QStringLiteral(" wystawione zostały rachunki: ") +
           rachunki.join(QStringLiteral(", ")) +
           QStringLiteral(". Zleceniobiorcy takiej umowy nie można zmienić.");
}

QString KwotaObnizonaSumaNieznana(const QString& numer, const QStringList& nieczytelne) {
    QString t = QStringLiteral("Kwota umowy nr ") + numer +
                QStringLiteral(" została obniżona, a sumy wystawionych do niej rachunków nie można obliczyć");
    if (nieczytelne.isEmpty())
        t += QStringLiteral(": wykracza poza zakres kwot, który program może obliczyć.");
    else
        t += QStringLiteral(": rachunki obejmują kwotę, której program nie może odczytać.\nRachunki: ") +
             core::Wymienione(nieczytelne.mid(0, 5), nieczytelne.size(), core::kInneRachunki) + u'.';
    return t + QStringLiteral("\nZapisać dokument?");
}

QString KwotaPonizejRachunkow(const QString& numer, const dao::Currency& suma) {
    return QStringLiteral("Kwota umowy nr ") + numer +
           QStringLiteral(" jest niższa od sumy wystawionych do niej rachunków (") +
           suma.toText(dao::Currency::TextForm::Polish) + QStringLiteral(" zł). Zapisać dokument?");
}

namespace {

using definitions::Odmowa;

void informacja(const QString& text) { ui::MsgBox(text, ui::Buttons::Ok, ui::Icon::Information); }
void ostrzezenie(const QString& text) { ui::MsgBox(text, ui::Buttons::Ok, ui::Icon::Warning); }
bool pytanie(const QString& text, int domyslny) {
    return ui::MsgBox(text, ui::Buttons::YesNo, ui::Icon::Question, QString(), domyslny) == ui::Answer::Yes;
}

// The stored contract a correction replaces: its version and what its bills hold it to.
struct Zapisana {
    definitions::WersjaDokumentu wersja;
    qint32 indbio = 0;
    dao::Currency wartBrutto;
};

Zapisana zapisana(dao::Database& db, qint32 indrum, const QString& numer) {
    Zapisana z;
    z.wersja = definitions::Wersja(db, definitions::kUmowy, indrum, numer);
    if (!z.wersja.jest) return z;
    auto rs = db.OpenRecordset(QStringLiteral("SELECT Indbio, WartBrutto FROM umumo WHERE Indrum = ? AND numer = ?"),
                               dao::RecordsetType::ForwardOnly, {indrum, numer});
    if (!rs->IsEOF()) {
        z.indbio = qint32(rs->Get(0).toLongLong());
        z.wartBrutto = dao::ToCurrency(rs->Get(1)).value_or(dao::Currency{});
    }
    rs->Close();
    return z;
}

// The bills of a contract: their numbers and the sum of their amounts, each at the grosz it
// prints (an amount another program stored with half a grosz, 300.005, is 300,01 in the bills'
// list and its sum, and so here).
// A bill whose amount the program cannot read (another program's text, or beyond the range) leaves
// the sum unknown: `nieczytelne` names those bills, and `suma` is then no sum of them all.
struct Rachunki {
    QStringList numery;
    dao::Currency suma;
    QStringList nieczytelne;
    bool sumaPozaZakresem = false;
    bool sumaZnana() const { return nieczytelne.isEmpty() && !sumaPozaZakresem; }
};

Rachunki rachunki(dao::Database& db, qint32 indrum, const QString& numer) {
    Rachunki r;
    auto rs = db.OpenRecordset(QStringLiteral("SELECT numer, WartBrutto FROM umrch WHERE Indrum = ? AND numumo = ? "
                                              "ORDER BY rok, miesiac, Val(numer), numer"),
                               dao::RecordsetType::ForwardOnly, {indrum, numer});
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const QString nr = rs->Get(0).toString();
        r.numery.append(nr);
        std::optional<dao::Currency> kwota;
        try {
            kwota = dao::ToCurrency(rs->Get(1));
        } catch (const std::exception&) {
            r.nieczytelne.append(nr);
            continue;
        }
        try {
            r.suma += kwota.value_or(dao::Currency{}).rounded(2);
        } catch (const std::overflow_error&) {
            r.sumaPozaZakresem = true;
        }
    }
    rs->Close();
    return r;
}

// What a correction may not do to a contract that has bills: take another number or another
// contractor (the bills carry neither, so they would follow to another contract or person).
std::optional<Odmowa> rachunkiTrzymaja(const PolaUmowy& p, const Zapisana& z, const Rachunki& r) {
    if (r.numery.isEmpty()) return std::nullopt;
    if (p.numer != p.numerPoprzedni) return Odmowa{NumerZRachunkami(p.numerPoprzedni)};
    if (p.indbio != z.indbio) return Odmowa{BiorcaZRachunkami(p.numerPoprzedni, r.numery)};
    return std::nullopt;
}

QString tekst(const QString& s) { return s.isNull() ? QStringLiteral("") : s; }

}  // namespace

WynikZapisu ZapiszUmowe(const std::shared_ptr<dao::Database>& db, PolaUmowy& p, const QString& tag) {
    const dao::ReadsBeforeWrite przedZapisem;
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
    // A period that ends the day it starts is a one-day contract; one that ends before is a typing
    // fault.
    if (p.dataod && p.datado && *p.datado < *p.dataod) {
        informacja(OkresOdwrocony(*p.dataod, *p.datado));
        w.fokus = Fokus::Datado;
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
        // A definition another user deleted since it was chosen: said so, not asked about as one
        // without a template.
        if (!core::WierszOdczyt(*db, QStringLiteral("SELECT Indumo FROM swumo WHERE Indumo = ?"), {*p.indumo})) {
            ostrzezenie(core::kBrakWpisu);
            return w;
        }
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
    // A correction replaces its own stored version only, in its own register.
    const bool korekta = !p.numerPoprzedni.isEmpty() && p.rejestrPoprzedni == rejestr;
    // In a register that numbers by itself the number is drawn inside the write, so two users
    // never take one number.
    const bool nadawany = !korekta && s.RejestrNumAuto && !s.RejestrNumEdycja;
    const QString pokazany = p.numer;

    // The questions, all before the write; `wersja` is the stored row they were asked about.
    definitions::WersjaDokumentu wersja;
    try {
        if (korekta) {
            const Zapisana z = zapisana(*db, rejestr, p.numerPoprzedni);
            wersja = z.wersja;
            if (!z.wersja.jest) {
                ostrzezenie(definitions::DokumentUsuniety(p.numerPoprzedni));
                return w;
            }
            if (p.wersjaPoprzednia && !definitions::TaSama(*p.wersjaPoprzednia, z.wersja)) {
                ostrzezenie(definitions::DokumentZmieniony(p.numerPoprzedni));
                return w;
            }
            if (z.wersja.zamkniety) {
                ostrzezenie(definitions::DokumentZamkniety(p.numerPoprzedni));
                return w;
            }
            if (p.numer != p.numerPoprzedni && definitions::NumerZajety(*db, definitions::kUmowy, rejestr, p.numer)) {
                ostrzezenie(NumerIstnieje(p.numer));
                return w;
            }
            const Rachunki r = rachunki(*db, rejestr, p.numerPoprzedni);
            if (const auto o = rachunkiTrzymaja(p, z, r)) {
                ostrzezenie(o->tekst);
                return w;
            }
            if (!r.numery.isEmpty() && *p.wartBrutto < z.wartBrutto) {
                const bool ponizej = !r.sumaZnana() || *p.wartBrutto < r.suma;
                if (ponizej && !pytanie(r.sumaZnana() ? KwotaPonizejRachunkow(p.numerPoprzedni, r.suma)
                                                      : KwotaObnizonaSumaNieznana(p.numerPoprzedni, r.nieczytelne),
                                        2)) {
                    w.fokus = Fokus::WartBrutto;
                    return w;
                }
            }
            if (p.dokZmieniony &&
                !pytanie(QStringLiteral("Dokument nr ") + p.numerPoprzedni +
                             QStringLiteral(" został zmieniony. Zapisać aktualną wersję dokumentu?"),
                         1))
                return w;
        } else {
            if (!nadawany && definitions::NumerZajety(*db, definitions::kUmowy, rejestr, p.numer)) {
                ostrzezenie(NumerIstnieje(p.numer));
                return w;
            }
            // Asked whenever the period has a last document, whatever its number's value.
            qint32 ostatni = 0;
            QDate ostatniaData;
            const QString ostatniNumer =
                definitions::NumerOstatni(*db, definitions::kUmowy, rejestr, *p.data, ostatni, ostatniaData);
            if (!ostatniNumer.isEmpty() && ostatniaData.isValid() && *p.data < ostatniaData &&
                !pytanie(QStringLiteral("Data dokumentu jest wcześniejsza od daty ostanio zapisanego dokumentu. "
                                        "Ostatni dokument zapisano w dniu: ") +
                             DataKrotka(ostatniaData) + QStringLiteral(". Zapisać dokument?"),
                         2)) {
                w.fokus = Fokus::Data;
                return w;
            }
        }
    } catch (const std::exception& e) {
        core::ErrorShowSave(tag, e);
        return WynikZapisu{};
    }

    // The write: one short transaction that asks nothing and checks again what the questions
    // relied on; a refusal found there is told after the rollback.
    std::optional<Odmowa> odmowa;
    try {
        dao::TransactionGuard transakcja(*db);
        odmowa = [&]() -> std::optional<Odmowa> {
            if (definitions::MiesiacZamkniety(*db, definitions::kUmowy, rejestr, miesiac, rok))
                return Odmowa{definitions::kMiesiacZamkniety};
            if (korekta) {
                const Zapisana z = zapisana(*db, rejestr, p.numerPoprzedni);
                if (!z.wersja.jest) return Odmowa{definitions::DokumentUsuniety(p.numerPoprzedni)};
                if (!definitions::TaSama(wersja, z.wersja)) return Odmowa{definitions::DokumentZmieniony(p.numerPoprzedni)};
                if (z.wersja.zamkniety) return Odmowa{definitions::DokumentZamkniety(p.numerPoprzedni)};
                if (p.numer != p.numerPoprzedni && definitions::NumerZajety(*db, definitions::kUmowy, rejestr, p.numer))
                    return Odmowa{NumerIstnieje(p.numer)};
                if (auto o = rachunkiTrzymaja(p, z, rachunki(*db, rejestr, p.numerPoprzedni))) return o;
                db->Execute(QStringLiteral("DELETE FROM umumo WHERE Indrum = ? AND numer = ?"), {rejestr, p.numerPoprzedni});
                w.tryb = QStringLiteral("Popraw");
            } else {
                if (nadawany) {
                    p.numer = definitions::NumerNastepny(*db, definitions::kUmowy, rejestr, *p.data);
                    if (definitions::NumerBledny(p.numer)) return Odmowa{definitions::kNumerNiepoprawny};
                } else if (definitions::NumerZajety(*db, definitions::kUmowy, rejestr, p.numer)) {
                    return Odmowa{NumerIstnieje(p.numer)};
                }
                w.tryb = QStringLiteral("Nowy");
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
            if (!p.edycja)
                p.umoTresc = SzablonWypelnij(*db, szablonCzytany ? szablon : UmoTrescOdczyt(*db, p.indumo), p);
            rs->Set(col::UmoTresc, tekst(p.umoTresc));
            rs->Set(col::Uwagi, core::TextToRst(p.uwagi));
            rs->Set(col::miesiac, miesiac);
            rs->Set(col::rok, rok);
            rs->Set(col::Indoso, core::TextToRst(s.UzytkownikId));
            rs->Set(col::Datazap, ui::Now());
            const QString brak = core::RstCheckText(*db, *rs, col::kTable);
            if (!brak.isEmpty()) {
                rs->CancelUpdate();
                rs->Close();
                return Odmowa{brak, ui::Icon::Information};
            }
            rs->Update();
            rs->Close();
            transakcja.Commit();
            return std::nullopt;
        }();
    } catch (const std::exception& e) {
        core::ErrorShowSave(tag, e);
        return WynikZapisu{};
    }
    if (odmowa) {
        definitions::Pokaz(*odmowa);
        return WynikZapisu{};
    }
    w.zapisany = true;
    if (nadawany && p.numer != pokazany) informacja(definitions::NumerNadanyInnemu(pokazany, p.numer));
    return w;
}

}  // namespace contracts
