// A second copy of the program for the single-copy test: runs the start-up's single-copy check
// under the title and user given, answers the question as told, and prints what happened.
//   helper <title> <user> <answer: tak | nie | ->
#include "core/settings.h"
#include "core/shell.h"
#include "platform/ui/scripted.h"
#include "platform/ui/ui.h"

#include <QGuiApplication>
#include <QTextStream>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 4) return 2;
    ui::SetAppTitle(args[1]);
    auto responder = std::make_shared<ui::ScriptedResponder>();
    responder->setEnv(QStringLiteral("USER"), args[2]);
    if (args[3] == QLatin1String("tak")) responder->queueMessage(ui::Answer::Yes);
    if (args[3] == QLatin1String("nie")) responder->queueMessage(ui::Answer::No);
    ui::install(responder);

    core::RegPakietKeyCreate();
    const bool end = core::JednaInstancja();

    QTextStream out(stdout);
    out << "wynik=" << (end ? 1 : 0) << '\n' << "tytul=" << ui::AppTitle() << '\n';
    for (const ui::Message& m : responder->messages()) {
        out << "pytanie=" << m.title << '|' << m.text << '|' << int(m.icon) << '|' << int(m.buttons) << '|'
            << m.defaultButton << '\n';
    }
    return 0;
}
