// The demo company's contract and bill sent and printed with their texts in each kind of face a user
// may choose: every PDF reader reads them without complaint, and the texts stay searchable where the
// face can be embedded.
#include "reports/flow/druk.h"
#include "reports/rapPrint.h"
#include "support/faces.h"

#include <QFile>

namespace {

using reports::rapPrint;
using testsupport::FaceKind;

class DrukCzcionkiTest : public rtest::DrukTest {};

QString Rtf(const QString& family, const QString& text) {
    return QStringLiteral("{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0 %1;}}\\f0\\fs20 %2\\par\n{\\b %2}\\par}")
        .arg(family, text);
}

TEST_F(DrukCzcionkiTest, ContractAndBillReadInEveryKindOfFace) {
    const struct {
        const char* name;
        QStringList families;
        FaceKind kind;
    } cases[] = {
        {"TrueType", {QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif")}, FaceKind::TrueType},
        {"OpenType with CFF outlines", {QStringLiteral("URW Gothic"), QStringLiteral("C059"), QStringLiteral("P052")}, FaceKind::Cff},
        {"Type 1", {QStringLiteral("Nimbus Sans"), QStringLiteral("Nimbus Roman")}, FaceKind::Type1},
    };
    const QString umowa = QStringLiteral("Zleceniobiorca wykona projekt wnętrz biura: żółć, łąka, gęś.");
    const QString rachunek = QStringLiteral("Rachunek za projekt wnętrz biura – ŻÓŁĆ.");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString family = testsupport::InstalledFace(c.families, c.kind);
        ASSERT_FALSE(family.isEmpty()) << "no face of the kind is installed";
        db().Execute(QStringLiteral("UPDATE umumo SET UmoTresc = ?"), {Rtf(family, umowa)});
        db().Execute(QStringLiteral("UPDATE umrch SET RachTresc = ?"), {Rtf(family, rachunek)});
        core::PrintRequest umowaIRachunek = Rachunek(QStringLiteral("1/05/2024"));
        umowaIRachunek.MasSzabDok = QStringLiteral("DOKRC");
        for (const auto& [zadanie, szablon] : {std::pair{umowaIRachunek, QStringLiteral("rapDOKRC2")},
                                              std::pair{Rachunek(QStringLiteral("1/05/2024")), QStringLiteral("rapDOKRS1")}}) {
            SCOPED_TRACE(szablon.toStdString());
            rapPrint& o = Otworz(zadanie, szablon);
            // Sent, as the program's own writer makes it, then printed, as the printer's makes it.
            const QString wyslany = Wyslij(o);
            ASSERT_FALSE(wyslany.isEmpty());
            const int zadania = int(user_->printJobs().size());
            o.cmdDrukuj_Click();
            ASSERT_EQ(int(user_->printJobs().size()), zadania + 1);
            // The writer embeds what it can and writes no font object for a face it draws as shapes.
            QFile plik(wyslany);
            ASSERT_TRUE(plik.open(QIODevice::ReadOnly));
            EXPECT_EQ(testsupport::NamesFont(plik.readAll(), family), szablon == QLatin1String("rapDOKRC2") && c.kind != FaceKind::Type1);
            for (const QString& pdf : {wyslany, user_->printJobs().last().file}) {
                SCOPED_TRACE(pdf.toStdString());
                EXPECT_EQ(testsupport::PdfComplaints(pdf).join(QLatin1Char('\n')).toStdString(), "");
                const QString tekst = testsupport::PdfText(pdf);
                if (szablon == QLatin1String("rapDOKRS1")) EXPECT_TRUE(tekst.contains(QStringLiteral("1/05/2024"))) << tekst.toStdString();
                else if (c.kind != FaceKind::Type1) {
                    EXPECT_TRUE(tekst.contains(umowa)) << tekst.toStdString();
                    EXPECT_TRUE(tekst.contains(rachunek)) << tekst.toStdString();
                }
            }
        }
    }
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u',').toStdString();
}

}  // namespace
