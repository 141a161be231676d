// The number boxes and ticks of a bill's calculation, named as the bill form's controls, and one
// snapshot of all of them.
#pragma once

#include "platform/dao/currency.h"

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace bills {

// In the order of the form's tabs; a reset empties them in this order.
enum class Box : int {
    txtWartUmowy,
    txtZaplacono,
    txtWartBrutto,
    txtPozostalo,
    txtKwotaRach,
    txtKwotaUbBiorca,
    txtKwotaZdro,
    txtKwotaPod,
    txtKwotaUbDawca,
    txtUbSpoPraPodst,
    txtUbEmPraProc,
    txtUbEmPraWart,
    txtUbRePraProc,
    txtUbRePraWart,
    txtUbChPraProc,
    txtUbChPraWart,
    txtUbSpoPraWart,
    txtUbZdPraPodst,
    txtUbZdPraProc,
    txtUbZdPraWart,
    txtKwotaRach2,
    txtPodPrzychod,
    txtPodKoszProc,
    txtPodKoszWart,
    txtPodPodstawa,
    txtPodStawProc,
    txtPodWartosc,
    txtPodZdroProc,
    txtPodZdroWart,
    txtPodZaliczka,
    txtUbSpoFirPodst,
    txtUbEmFirProc,
    txtUbEmFirWart,
    txtUbReFirProc,
    txtUbReFirWart,
    txtUbWyFirProc,
    txtUbWyFirWart,
    txtUbFPFirProc,
    txtUbFPFirWart,
    txtUbFGFirProc,
    txtUbFGFirWart,
    txtUbSpoFirWart,
    txtDoWyplaty,
};
inline constexpr int kBoxCount = static_cast<int>(Box::txtDoWyplaty) + 1;

// The three switches and, after them, their mirrors on the summary tab.
enum class Flag : int {
    cbUbSpoPraLicz,
    cbUbZdPraLicz,
    cbUbSpoFirLicz,
    cbUbSpoPraLicz2,
    cbUbZdPraLicz2,
    cbUbSpoFirLicz2,
};
inline constexpr int kFlagCount = static_cast<int>(Flag::cbUbSpoFirLicz2) + 1;

// The declaration choice's name and its two values.
inline const QString kCmbPIT = QStringLiteral("cmbPIT");
inline const QString kPit4 = QStringLiteral("PIT-4");
inline const QString kPit8A = QStringLiteral("PIT-8A");

QString BoxName(Box box);
// The box as the user knows it, for messages that name it.
QString BoxLabel(Box box);
QString FlagName(Flag flag);
std::optional<Box> BoxFromName(QStringView name);
std::optional<Flag> FlagFromName(QStringView name);

// A box holds a nullable amount, exact, or a nullable rate in percent, a number (empty reads as
// Null).
using Amount = std::optional<dao::Currency>;
using Rate = std::optional<double>;

// The rate boxes ("...Proc"); every other box holds an amount.
constexpr bool IsRate(Box box) {
    switch (box) {
    case Box::txtUbEmPraProc: case Box::txtUbRePraProc: case Box::txtUbChPraProc: case Box::txtUbZdPraProc:
    case Box::txtPodKoszProc: case Box::txtPodStawProc: case Box::txtPodZdroProc: case Box::txtUbEmFirProc:
    case Box::txtUbReFirProc: case Box::txtUbWyFirProc: case Box::txtUbFPFirProc: case Box::txtUbFGFirProc:
        return true;
    default:
        return false;
    }
}

struct BillState {
    std::array<Amount, kBoxCount> boxes{};  // the amount boxes; a rate box's place stays empty
    std::array<Rate, kBoxCount> rates{};    // the rate boxes; an amount box's place stays empty
    std::array<bool, kFlagCount> flags{};
    QString pit;  // value of cmbPIT: kPit4, kPit8A or empty

    Amount& operator[](Box box) { return boxes[static_cast<std::size_t>(box)]; }
    const Amount& operator[](Box box) const { return boxes[static_cast<std::size_t>(box)]; }
    Rate& rate(Box box) { return rates[static_cast<std::size_t>(box)]; }
    const Rate& rate(Box box) const { return rates[static_cast<std::size_t>(box)]; }
    bool& operator[](Flag flag) { return flags[static_cast<std::size_t>(flag)]; }
    bool operator[](Flag flag) const { return flags[static_cast<std::size_t>(flag)]; }

    bool operator==(const BillState&) const = default;
};

// The first box whose amount the bill's row stores and that lies beyond the limit of stored
// amounts (dao::kKwotaNajwieksza), or nothing.
std::optional<Box> AmountBeyondTheLimit(const BillState& state);

}  // namespace bills
