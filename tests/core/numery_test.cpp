// The check digits of NIP, REGON and PESEL and the question asked before a failing number is saved.
#include "core/numery.h"

#include "platform/ui/scripted.h"

#include <gtest/gtest.h>

namespace {

// Each case pairs a checker with a text, so one table covers NIP, REGON and PESEL. An empty NIP
// passes, and dashes and spaces are ignored. A stray letter ("l" in place of "1") or a missing
// digit fails. A PL prefix, in either case, still has its digits checked. Other EU prefixes pass
// with their text as given, while a bare prefix, letters alone after one, or a prefix of a country
// outside the EU fail.
TEST(Numery, CheckDigits) {
    const struct {
        bool (*check)(const QString&);
        const char* number;
        bool ok;
    } cases[] = {
        {core::NipPoprawny, "", true},
        {core::NipPoprawny, "5261040828", true},
        {core::NipPoprawny, "123-456-32-18", true},
        {core::NipPoprawny, "1234563219", false},
        {core::NipPoprawny, "123456321", false},
        {core::NipPoprawny, "12345632l8", false},
        {core::NipPoprawny, "Jan", false},
        {core::NipPoprawny, "PL5261040828", true},  // the Polish prefix: the digits are checked
        {core::NipPoprawny, "pl 526-104-08-28", true},
        {core::NipPoprawny, "PL1234563219", false},
        {core::NipPoprawny, "DE123456789", true},  // another EU country's number as it is
        {core::NipPoprawny, "ATU12345678", true},
        {core::NipPoprawny, "FRXX123456789", true},
        {core::NipPoprawny, "DE", false},
        {core::NipPoprawny, "DEabc", false},
        {core::NipPoprawny, "US123456789", false},  // no EU country
        {core::RegonPoprawny, "123456785", true},
        {core::RegonPoprawny, "123456786", false},
        {core::RegonPoprawny, "12345678512347", true},
        {core::RegonPoprawny, "12345678512348", false},
        {core::RegonPoprawny, "1234567", false},
        {core::PeselPoprawny, "44051401359", true},
        {core::PeselPoprawny, "44051401358", false},
        {core::PeselPoprawny, "90051412344", false},
        {core::PeselPoprawny, "90051412343", true},
        {core::PeselPoprawny, "4405140135", false},
    };
    // The number is streamed on failure to name the failing case.
    for (const auto& c : cases) EXPECT_EQ(c.check(QString::fromLatin1(c.number)), c.ok) << c.number;
}

TEST(Numery, AFailingNumberIsConfirmedByTheUser) {
    auto responder = std::make_shared<ui::ScriptedResponder>();
    // install returns the responder it replaces, and that one is put back at the end so later
    // tests keep their own.
    auto previous = ui::install(responder);
    EXPECT_TRUE(core::NumerPotwierdz(QStringLiteral("NIP"), QStringLiteral("5261040828"), core::NipPoprawny));
    EXPECT_TRUE(responder->messages().isEmpty()) << "a right number is not asked about";
    // Each queued answer is taken by the next question. No refuses the failing PESEL, then Yes
    // lets the text "Jan" be saved though it is no NIP.
    responder->queueMessage(ui::Answer::No);
    EXPECT_FALSE(core::NumerPotwierdz(QStringLiteral("PESEL"), QStringLiteral("90051412344"), core::PeselPoprawny));
    responder->queueMessage(ui::Answer::Yes);
    EXPECT_TRUE(core::NumerPotwierdz(QStringLiteral("NIP"), QStringLiteral("Jan"), core::NipPoprawny));
    // Only the two failing numbers were asked about, in call order. The label passed as first
    // argument starts each text.
    ASSERT_EQ(responder->messages().size(), 2);
    EXPECT_EQ(responder->messages()[0].text, QStringLiteral("PESEL ma niepoprawną cyfrę kontrolną. Zapisać mimo to?"));
    EXPECT_EQ(responder->messages()[1].text, QStringLiteral("NIP ma niepoprawną cyfrę kontrolną. Zapisać mimo to?"));
    ui::install(previous);
}

}  // namespace
