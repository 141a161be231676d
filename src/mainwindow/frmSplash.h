// The window shown while the program starts: the logos and the version. A click closes it; the
// main window closes it once it is up.
#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class frmSplash;
}

class frmSplash : public QDialog {
    Q_OBJECT

public:
    // The one splash window; it deletes itself when closed.
    explicit frmSplash(QWidget* parent = nullptr);
    ~frmSplash() override;

    // Shows the one splash window (created on first use) and lets it paint.
    static frmSplash* Show();
    // Closes it when it is shown.
    static void Unload();
    static frmSplash* Instance();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    std::unique_ptr<Ui::frmSplash> ui;
};
