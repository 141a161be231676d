/*
 * Gives each box and flag of the bill form its widget name and, for boxes, its label, by indexing
 * tables in the order of the Box and Flag values, and maps a name back to its value by a linear
 * search over the same tables. It also checks the amounts a bill's row stores against the limit of
 * dao::KwotaDopuszczalna and returns the first that is beyond it. The tables and the enums must
 * keep the same order and count, or names, labels and values would be paired wrongly.
 */
#include "bills/billboxes.h"

#include "platform/dao/kwotalimit.h"

namespace bills {

namespace {

// The n-th entry is the name of the Box whose value is n. A box added to or moved in the enum must
// be added or moved here at the same place, and in kBoxLabels too.
constexpr const char* kBoxNames[kBoxCount] = {
    "txtWartUmowy",
    "txtZaplacono",
    "txtWartBrutto",
    "txtPozostalo",
    "txtKwotaRach",
    "txtKwotaUbBiorca",
    "txtKwotaZdro",
    "txtKwotaPod",
    "txtKwotaUbDawca",
    "txtUbSpoPraPodst",
    "txtUbEmPraProc",
    "txtUbEmPraWart",
    "txtUbRePraProc",
    "txtUbRePraWart",
    "txtUbChPraProc",
    "txtUbChPraWart",
    "txtUbSpoPraWart",
    "txtUbZdPraPodst",
    "txtUbZdPraProc",
    "txtUbZdPraWart",
    "txtKwotaRach2",
    "txtPodPrzychod",
    "txtPodKoszProc",
    "txtPodKoszWart",
    "txtPodPodstawa",
    "txtPodStawProc",
    "txtPodWartosc",
    "txtPodZdroProc",
    "txtPodZdroWart",
    "txtPodZaliczka",
    "txtUbSpoFirPodst",
    "txtUbEmFirProc",
    "txtUbEmFirWart",
    "txtUbReFirProc",
    "txtUbReFirWart",
    "txtUbWyFirProc",
    "txtUbWyFirWart",
    "txtUbFPFirProc",
    "txtUbFPFirWart",
    "txtUbFGFirProc",
    "txtUbFGFirWart",
    "txtUbSpoFirWart",
    "txtDoWyplaty",
};

// As the form's labels read, told apart where the contractor's and the employer's tabs repeat them.
constexpr const char* kBoxLabels[kBoxCount] = {
    "Kwota umowy",
    "Zapłacono",
    "Kwota rachunku",
    "Pozostało do zapłaty",
    "Kwota rachunku",
    "Ubezpieczenie społeczne - pracownik",
    "Ubezpieczenie zdrowotne",
    "Należna zaliczka podatku dochodowego",
    "Ubezpieczenie społeczne - pracodawca",
    "Podstawa ub. społecznych - pracownik",
    "Ubezpieczenie emerytalne % - pracownik",
    "Ubezpieczenie emerytalne - pracownik",
    "Ubezpieczenie rentowe % - pracownik",
    "Ubezpieczenie rentowe - pracownik",
    "Ubezpieczenie chorobowe % - pracownik",
    "Ubezpieczenie chorobowe - pracownik",
    "RAZEM ubezpieczenia społeczne płatne przez pracownika",
    "Podstawa ub. zdrowotnego",
    "Ubezpieczenie zdrowotne %",
    "Ubezpieczenie zdrowotne - pracownik",
    "Kwota rachunku",
    "Podstawa obliczenia kosztów",
    "Koszty uzyskania przychodu %",
    "Koszty uzyskania przychodu",
    "Podstawa opodatkowania (dochód)",
    "Obliczona zaliczka podatku dochodowego %",
    "Obliczona zaliczka podatku dochodowego",
    "Odliczone od podatku ubezpieczenie zdrowotne %",
    "Odliczone od podatku ubezpieczenie zdrowotne",
    "Należna zaliczka podatku dochodowego (po zaokrągleniu)",
    "Podstawa ub. społecznych - pracodawca",
    "Ubezpieczenie emerytalne % - pracodawca",
    "Ubezpieczenie emerytalne - pracodawca",
    "Ubezpieczenie rentowe % - pracodawca",
    "Ubezpieczenie rentowe - pracodawca",
    "Ubezpieczenie wypadkowe %",
    "Ubezpieczenie wypadkowe",
    "Składka na Fundusz Pracy %",
    "Składka na Fundusz Pracy",
    "Składka na F.G.Ś.P. %",
    "Składka na F.G.Ś.P.",
    "RAZEM ubezpieczenia społeczne płatne przez pracodawcę",
    "Do wypłaty",
};

// The amounts a bill's row stores, the typed bill amount first (its copy on the summary tab is what
// is written as WartBrutto); the paid amount is the amount to pay.
constexpr Box kStoredAmounts[] = {
    Box::txtWartBrutto,   Box::txtKwotaRach,    Box::txtUbSpoPraPodst, Box::txtUbEmPraWart,   Box::txtUbRePraWart,
    Box::txtUbChPraWart,  Box::txtUbSpoPraWart, Box::txtPodPrzychod,   Box::txtPodPodstawa,   Box::txtPodKoszWart,
    Box::txtPodWartosc,   Box::txtPodZdroWart,  Box::txtPodZaliczka,   Box::txtUbSpoFirPodst, Box::txtUbEmFirWart,
    Box::txtUbReFirWart,  Box::txtUbWyFirWart,  Box::txtUbFPFirWart,   Box::txtUbFGFirWart,   Box::txtUbSpoFirWart,
    Box::txtUbZdPraPodst, Box::txtUbZdPraWart,  Box::txtDoWyplaty,
};

// Indexed by the Flag value, like kBoxNames by Box, so the order must follow the enum.
constexpr const char* kFlagNames[kFlagCount] = {
    "cbUbSpoPraLicz",
    "cbUbZdPraLicz",
    "cbUbSpoFirLicz",
    "cbUbSpoPraLicz2",
    "cbUbZdPraLicz2",
    "cbUbSpoFirLicz2",
};

}  // namespace

// No range check: `box` must be a value below kBoxCount. The names are plain ASCII, so Latin-1
// decoding is enough.
QString BoxName(Box box) { return QString::fromLatin1(kBoxNames[static_cast<int>(box)]); }

// The labels hold Polish letters, so they are decoded as UTF-8; Latin-1 decoding would garble
// them.
QString BoxLabel(Box box) { return QString::fromUtf8(kBoxLabels[static_cast<int>(box)]); }

// Boxes with no value are skipped. The stored amounts are checked in table order, so when
// txtKwotaRach and txtDoWyplaty are both beyond the limit, txtKwotaRach is returned, being listed
// earlier.
std::optional<Box> AmountBeyondTheLimit(const BillState& state) {
    for (const Box box : kStoredAmounts)
        if (state[box] && !dao::KwotaDopuszczalna(*state[box])) return box;
    // Every stored amount is empty or within the limit.
    return std::nullopt;
}

QString FlagName(Flag flag) { return QString::fromLatin1(kFlagNames[static_cast<int>(flag)]); }

// The match is exact and case-sensitive, so "TxtWartBrutto" gives nullopt.
std::optional<Box> BoxFromName(QStringView name) {
    for (int i = 0; i < kBoxCount; ++i)
        if (name == QLatin1String(kBoxNames[i])) return static_cast<Box>(i);
    // No box has this name.
    return std::nullopt;
}

// The same exact, case-sensitive search as BoxFromName, over the flag names.
std::optional<Flag> FlagFromName(QStringView name) {
    for (int i = 0; i < kFlagCount; ++i)
        if (name == QLatin1String(kFlagNames[i])) return static_cast<Flag>(i);
    return std::nullopt;
}

}  // namespace bills
