// A user's access to each contract register and the own-documents switch, as the users dialog
// stores them in dbpar, read for the saves and deletes of contracts and bills:
//   "UPR" + user + table: registers with their own access, "3e,12p," (e edit, p view only);
//   "WYK" + user + table: registers the user may not use, "5,7,";
//   "USERED" + user: "1" when the user may change only the documents he saved himself.
// A register in neither list follows the user's rights level. Nothing here ever grants more than
// the level: "Edycja" keeps what the level allows, "Podgląd" and "Brak" take editing away.
// A file another user's long operation keeps busy (3261, 3262) is not read as any answer: the
// questions below throw its DaoError, and the checks that tell the user tell it as a busy file.
#pragma once

#include "platform/dao/dao.h"

#include <QString>

#include <exception>
#include <functional>

namespace session {

inline const QString kTabelaRejestrow = QStringLiteral("swrum");

enum class Dostep { WgUprawnien, Podglad, Edycja, Brak };

QString KluczUpr(const QString& user, const QString& table = kTabelaRejestrow);
QString KluczWyk(const QString& user, const QString& table = kTabelaRejestrow);
QString KluczWlasne(const QString& user);

// The access the two stored lists give register `id`. An entry counts only whole ("1e," never
// matches "11e,"); its letter is read without regard to case. A list that is not in the stored
// form gives "Brak" for every register.
Dostep DostepZList(const QString& upr, const QString& wyk, qint64 id);

// Who tells the user that a check below met a busy file (the program installs the report of a
// failed save); unset, the check refuses without a word.
using ZglaszanieZajetego = std::function<void(const QString& tag, const std::exception& e)>;
void UstawZglaszanieZajetego(ZglaszanieZajetego z);

// For the logged user in the open database; a list that cannot be read counts as "Brak".
Dostep DostepDoRejestru(qint64 indrum);
// The user may save and delete documents of the register: the level allows editing and the
// register is neither view only nor excluded for him.
bool MozeEdytowacRejestr(qint64 indrum);
// The user may change the documents of every register: the level allows editing and no register
// is view only or excluded for him (closing a month changes the documents of all of them).
bool MozeEdytowacKazdyRejestr();
// For a register about to be deleted: the user may change the register set-up (not a level with
// "D") and every document of the register. When refused, tells the user why and gives False.
bool SprawdzRejestr(qint64 indrum);
// For a change of the documents of every register (closing a month): with a period (month and
// year), also every document of that period. When refused, tells the user why.
bool SprawdzKazdyRejestr(int miesiac = 0, int rok = 0);

// The stored own-documents switch is on: "1", and any value but "0" or an empty one.
bool WlasneWlaczone(const QString& wartosc);
// The user may change only the documents he saved himself: the switch is on, or it cannot be read.
bool TylkoWlasneDokumenty();
// A question above asked for what a window shows (a command enabled): on a busy file the level
// answers, and the write's own check reads the file when the user starts it.
bool WidokUprawnien(const std::function<bool()>& pytanie);
// The user may change (save or delete) a stored document of register `indrum` last saved by
// `autor`; a new document has no author yet (empty).
bool MozeZmienicDokument(qint64 indrum, const QString& autor);
// The same for a write about to happen: when refused, tells the user why and gives False.
bool SprawdzDokument(qint64 indrum, const QString& autor);

// The user may change every stored contract and bill of register `indrum` (0: of every register)
// in period `miesiac`.`rok` (0 and 0: of every period): the own-documents switch is off, or no such
// document was saved by someone else (one without an author is nobody's). False when it cannot be
// told. Reads `db`, so a write re-checks it inside its own transaction.
bool MozeZmienicDokumenty(dao::Database& db, qint64 indrum, int miesiac = 0, int rok = 0);

inline const QString kRejestrBezEdycji =
    QStringLiteral("Brak uprawnień do zmiany dokumentów w tym rejestrze.");
inline const QString kNieKazdyRejestr =
    QStringLiteral("Brak uprawnień do zmiany dokumentów we wszystkich rejestrach.");
inline const QString kTylkoWlasne =
    QStringLiteral("Możesz zmieniać tylko dokumenty zapisane przez siebie.");
inline const QString kObceDokumenty = QStringLiteral(
    "Operacja obejmuje dokumenty zapisane przez innych użytkowników. Możesz zmieniać tylko dokumenty zapisane "
    "przez siebie.");

}  // namespace session
