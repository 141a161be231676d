// templatelint [file or folder]...: checks every template file (*.xml) named or found in the
// folders: its format and the sections and objects the program addresses in it. One line per
// fault, "file:line: object: fault"; the exit status is 1 when any fault was found.
#include "platform/report/report.h"
#include "required.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace {

QList<report::Fault> Check(const QString& path) {
    QList<report::Fault> faults = report::CheckTemplateFile(path);
    if (!faults.isEmpty()) return faults;
    const QString name = QFileInfo(path).completeBaseName();
    report::Report r;
    r.LoadFile(path);
    for (const auto& req : templatelint::RequiredNames()) {
        if (req.name != name) continue;
        for (const QString& s : req.sections) {
            const bool there = std::any_of(r.Sections().begin(), r.Sections().end(),
                                           [&](const auto& x) { return x->Name.compare(s, Qt::CaseInsensitive) == 0; });
            if (!there) faults.append({path, 0, s, QStringLiteral("the section is missing")});
        }
        for (const QString& o : req.objects)
            if (!r.HasObject(o)) faults.append({path, 0, o, QStringLiteral("the object is missing")});
    }
    return faults;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QStringList files;
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        out << "usage: templatelint file-or-folder...\n";
        return 2;
    }
    for (const QString& a : args) {
        const QFileInfo info(a);
        if (info.isDir()) {
            for (const QString& f : QDir(a).entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name))
                files << QDir(a).filePath(f);
        } else {
            files << a;
        }
    }
    int faults = 0;
    for (const QString& f : files) {
        try {
            for (const report::Fault& fault : Check(f)) {
                out << fault.ToString() << '\n';
                ++faults;
            }
        } catch (const std::exception& e) {
            out << f << ": " << QString::fromUtf8(e.what()) << '\n';
            ++faults;
        }
    }
    out.flush();
    return faults > 0 ? 1 : 0;
}
