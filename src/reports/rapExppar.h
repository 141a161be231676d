// The export parameters dialog "Parametry": the options of the chosen export format on its tab
// pages. "OK" only hides it, so the export dialog reads its values while it stays; "Anuluj" (or
// closing it) rejects it, and the export dialog then drops it and the defaults apply again.
#pragma once

#include "platform/export/options.h"

#include <QDialog>

#include <memory>

namespace Ui {
class rapExppar;
}

class rapExppar : public QDialog {
    Q_OBJECT

public:
    explicit rapExppar(QWidget* parent = nullptr);
    ~rapExppar() override;

    // Shows the pages of format `code` and selects the first of them; an unknown code changes
    // nothing.
    void UstawOkno(qint16 code);

    // Copies the controls of format `code` into `o` (see ExpParametry).
    void Czytaj(qint16 code, exporter::RapEksportOpcje& o) const;

private:
    void obZakres_Toggled(bool checked);
    void obSzerStala_Toggled(bool checked);

    std::unique_ptr<Ui::rapExppar> ui;
};

// Sets `FormatType` to `code` and the fields of that format from `parametry` when the dialog is
// there, else the format's defaults; `path` is the file the export writes (the HTML file name).
void ExpParametry(qint16 code, const QString& path, const rapExppar* parametry, exporter::RapEksportOpcje& o);
