// A message naming the first rows says how many more there are, in the Polish form the number takes.
#include "core/wyliczenie.h"

#include <gtest/gtest.h>

namespace {

TEST(Wyliczenie, TheRestAreCountedInTheFormTheirNumberTakes) {
    const struct {
        qint64 wszystkich;
        const char* tekst;
    } przypadki[] = {
        {2, "1/05, 2/05"},
        {3, "1/05, 2/05 i 1 inny rachunek"},
        {4, "1/05, 2/05 i 2 inne rachunki"},
        {6, "1/05, 2/05 i 4 inne rachunki"},
        {7, "1/05, 2/05 i 5 innych rachunków"},
        {13, "1/05, 2/05 i 11 innych rachunków"},
        {14, "1/05, 2/05 i 12 innych rachunków"},
        {16, "1/05, 2/05 i 14 innych rachunków"},
        {23, "1/05, 2/05 i 21 innych rachunków"},
        {24, "1/05, 2/05 i 22 inne rachunki"},
        {114, "1/05, 2/05 i 112 innych rachunków"},
        {125, "1/05, 2/05 i 123 inne rachunki"},
    };
    const QStringList nazwy{QStringLiteral("1/05"), QStringLiteral("2/05")};
    for (const auto& p : przypadki)
        EXPECT_EQ(core::Wymienione(nazwy, p.wszystkich, core::kInneRachunki).toStdString(), p.tekst) << p.wszystkich;
    // Named line by line, the rest take a line of their own.
    EXPECT_EQ(core::Wymienione(nazwy, 3, {"innego", "innych", "innych"}, QStringLiteral("\n")).toStdString(),
              "1/05\n2/05\ni 1 innego");
}

// Every count the program's messages make, in the form its number takes: a masculine-personal noun
// ("pracownik") and a noun a genitive governs take the genitive after every number but 1.
TEST(Wyliczenie, EveryCountOfTheProgramTakesTheFormOfItsNumber) {
    const struct {
        const char* nazwa;
        const core::Odmiana& odmiana;
        const char* jeden;     // 1
        const char* kilka;     // 2, 4, 22, 102
        const char* wiele;     // 5, 12, 13, 21, 25, 112
    } odmiany[] = {
        {"kInneRachunki", core::kInneRachunki, "inny rachunek", "inne rachunki", "innych rachunków"},
        {"kInniPracownicy", core::kInniPracownicy, "inny pracownik", "innych pracowników", "innych pracowników"},
        {"kInnychPracownikow", core::kInnychPracownikow, "innego pracownika", "innych pracowników",
         "innych pracowników"},
        {"kZnaki", core::kZnaki, "znak", "znaki", "znaków"},
        {"kZnakow", core::kZnakow, "znaku", "znaków", "znaków"},
    };
    for (const auto& o : odmiany) {
        SCOPED_TRACE(o.nazwa);
        EXPECT_EQ(core::Liczebnie(1, o.odmiana).toStdString(), std::string("1 ") + o.jeden);
        for (qint64 n : {2, 4, 22, 102})
            EXPECT_EQ(core::Liczebnie(n, o.odmiana).toStdString(), std::to_string(n) + " " + o.kilka);
        for (qint64 n : {5, 12, 13, 21, 25, 112})
            EXPECT_EQ(core::Liczebnie(n, o.odmiana).toStdString(), std::to_string(n) + " " + o.wiele);
    }
}

}  // namespace
