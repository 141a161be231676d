#include "bills/billboxes.h"

namespace bills {

namespace {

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

constexpr const char* kFlagNames[kFlagCount] = {
    "cbUbSpoPraLicz",
    "cbUbZdPraLicz",
    "cbUbSpoFirLicz",
    "cbUbSpoPraLicz2",
    "cbUbZdPraLicz2",
    "cbUbSpoFirLicz2",
};

}  // namespace

QString BoxName(Box box) { return QString::fromLatin1(kBoxNames[static_cast<int>(box)]); }

QString FlagName(Flag flag) { return QString::fromLatin1(kFlagNames[static_cast<int>(flag)]); }

std::optional<Box> BoxFromName(QStringView name) {
    for (int i = 0; i < kBoxCount; ++i)
        if (name == QLatin1String(kBoxNames[i])) return static_cast<Box>(i);
    return std::nullopt;
}

std::optional<Flag> FlagFromName(QStringView name) {
    for (int i = 0; i < kFlagCount; ++i)
        if (name == QLatin1String(kFlagNames[i])) return static_cast<Flag>(i);
    return std::nullopt;
}

}  // namespace bills
