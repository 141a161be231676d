#include "databases/fixture.h"

#include "app/assembly.h"
#include "core/database.h"
#include "core/errorshow.h"
#include "core/registry.h"
#include "core/settings.h"
#include "core/shell.h"
#include "core/state.h"
#include "databases/bazylista.h"
#include "databases/haslo.h"
#include "databases/state.h"
#include "databases/widgetHost.h"
#include "fundor/fundor.h"
#include "mainwindow/hooks.h"
#include "mainwindow/state.h"
#include "platform/controls/qorcombo.h"
#include "platform/dao/busy.h"
#include "definitions/widgetRejestr.h"
#include "session/session.h"
#include "support/login.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>

namespace dbtest {

const QStringList kMenuItems = {
    QStringLiteral("mnuBazaNazwa"),      QStringLiteral("mnuBazaZab"),           QStringLiteral("mnuBazaUzyt"),
    QStringLiteral("mnuBazaLista"),      QStringLiteral("mnuBazaDrukuj"),        QStringLiteral("mnuBazaUstawStyl"),
    QStringLiteral("mnuNarzArchiw"),     QStringLiteral("mnuNarzDefrag"),        QStringLiteral("mnuNarzNapraw"),
    QStringLiteral("mnuNarzOdtworz"),    QStringLiteral("mnuNarzZapisz"),        QStringLiteral("mnuNarzZamMies"),
    QStringLiteral("mnuNarzZmienUzyt"),  QStringLiteral("mnuNarzKreRejestr"),    QStringLiteral("mnuParRejestr"),
    QStringLiteral("mnuParUmowy"),       QStringLiteral("mnuKartoteka"),         QStringLiteral("mnuSlownik"),
    QStringLiteral("mnuRaport"),         QStringLiteral("mnuKarZnajdz"),         QStringLiteral("mnuKarFiltr"),
    QStringLiteral("mnuKarSumuj"),       QStringLiteral("mnuEdycjaZaznaczWiersze"),
    QStringLiteral("mnuEdycjaKopiujWiersze"), QStringLiteral("mnuEdycjaKopiujAdres"),
    QStringLiteral("mnuSloFormyPlat"),   QStringLiteral("mnuSloGrupyZle"),       QStringLiteral("mnuSloRodzUmo"),
    QStringLiteral("mnuSloTerPlat"),     QStringLiteral("mnuSloUmowy"),          QStringLiteral("mnuSloWyrozniki"),
    QStringLiteral("mnuSloUrzSkar"),     QStringLiteral("mnuSloZlec"),           QStringLiteral("mnuSloOkresy"),
    QStringLiteral("mnuRSNowy"),         QStringLiteral("mnuRSPopraw"),          QStringLiteral("mnuRSUsun"),
    QStringLiteral("mnuRSDrukuj"),       QStringLiteral("mnuRSFiltr"),           QStringLiteral("mnuRSSumuj"),
};

const QStringList kToolTips = {QStringLiteral("Nowy"), QStringLiteral("Drukuj..."), QStringLiteral("Filtr..."),
                               QStringLiteral("Sumuj"), QStringLiteral("Definicje umów")};

// --- TestFrame

TestFrame::TestFrame() {
    setObjectName(QStringLiteral("mdiMenu"));
    setProperty("tag", core::kMdiTag);
    setWindowTitle(QStringLiteral("Zelmor"));
    for (const QString& name : kMenuItems) {
        auto* a = new QAction(name, this);
        a->setObjectName(name);
        a->setCheckable(name.endsWith(QLatin1String("Sumuj")));
        items_.insert(name, a);
    }
    auto* bar = addToolBar(QStringLiteral("toolMenu"));
    bar->setObjectName(QStringLiteral("toolMenu"));
    for (const QString& tip : kToolTips) {
        QAction* a = bar->addAction(tip);
        a->setToolTip(tip);
        a->setCheckable(tip == QLatin1String("Sumuj"));
        tools_.append(a);
    }
    auto makeCombo = [this](const char* name) {
        auto* c = new controls::QorCombo(this);
        c->setObjectName(QString::fromLatin1(name));
        return c;
    };
    cmbBaza = makeCombo("cmbBaza");
    cmbBaza->setAllowNull(false);
    cmbUmRejestr = makeCombo("cmbUmRejestr");
    cmbUmRejestr->setAllowNull(false);
    cmbUmRejestr->setSql(QStringLiteral("SELECT indrum, nazwa FROM swrum ORDER BY nazwa"));
    cmbOkres = makeCombo("cmbOkres");
    cmbOkres->setSql(QStringLiteral("SELECT miesiac || '.' || rok, substr('0' || miesiac || '.' || rok, -7) "
                                    "FROM dboko ORDER BY rok DESC, miesiac DESC"));
    mdiTimer = new QTimer(this);
    mainwindow::setFrame(this);
    core::FormRegister(this);
}

TestFrame::~TestFrame() {
    if (mainwindow::frame() == this) mainwindow::setFrame(nullptr);
    core::FormUnregister(this);
}

bool TestFrame::enabled(const QString& item) const {
    QAction* a = items_.value(item);
    return a && a->isEnabled();
}

bool TestFrame::checked(const QString& item) const {
    QAction* a = items_.value(item);
    return a && a->isChecked();
}

QAction* TestFrame::tool(const QString& toolTip) const {
    for (QAction* a : tools_)
        if (a->toolTip() == toolTip) return a;
    return nullptr;
}

QVariant TestFrame::bazaValue() const { return cmbBaza->Value(); }
QString TestFrame::bazaText() const { return cmbBaza->Text(); }
int TestFrame::bazaListIndex() const { return cmbBaza->ListIndex(); }

void TestFrame::setBazaValue(const QVariant& value, bool raiseChange) {
    const bool held = cmbBaza->BlockClick();
    cmbBaza->setBlockClick(held || !raiseChange);
    cmbBaza->setValue(value);
    cmbBaza->setBlockClick(held);
}

controls::QorCombo* TestFrame::selector(mainwindow::Selector s) const {
    switch (s) {
    case mainwindow::Selector::Baza: return cmbBaza;
    case mainwindow::Selector::UmRejestr: return cmbUmRejestr;
    case mainwindow::Selector::Okres: return cmbOkres;
    }
    return nullptr;
}

bool TestFrame::selectorEnabled(mainwindow::Selector s) const { return selector(s)->isEnabled(); }
void TestFrame::setSelectorEnabled(mainwindow::Selector s, bool enabled) { selector(s)->setEnabled(enabled); }

void TestFrame::bindSelectors(const std::shared_ptr<dao::Database>& db) {
    cmbUmRejestr->setDatabase(db);
    cmbOkres->setDatabase(db);
}

// --- ScriptedHost

namespace {

class FrameSelektor : public databases::BazySelektor {
public:
    explicit FrameSelektor(controls::QorCombo* c) : c_(c) {}
    bool Exists(const QString& path) const override { return c_->Exists(path); }
    void AddEntry(const QString& path, const QString& text) override { c_->AddEntry(path, text); }
    void Clear() override { c_->Clear(); }
    void RemoveEntry(const QString& path) override { databases::SelektorUsun(*c_, path); }
    QString Value() const override { return c_->Value().isValid() ? c_->Value().toString() : QString(); }
    void SetValue(const QString& path) override {
        c_->setBlockClick(true);
        c_->setValue(path);
        c_->setBlockClick(false);
    }
    QString Text() const override { return c_->Text(); }
    void SetText(const QString& text) override {
        c_->setBlockClick(true);
        c_->setText(text);
        c_->setBlockClick(false);
    }
    int ListIndex() const override { return c_->ListIndex(); }

private:
    controls::QorCombo* c_;
};

}  // namespace

databases::BazySelektor* ScriptedHost::Selektor() {
    if (!frame) return nullptr;
    if (combo_ != frame->cmbBaza) {
        combo_ = frame->cmbBaza;
        selektor_ = std::make_unique<FrameSelektor>(frame->cmbBaza);
    }
    return selektor_.get();
}

std::optional<QString> ScriptedHost::PromptDatabasePassword(const QString& name) {
    prompted << name;
    return passwords.isEmpty() ? std::nullopt : passwords.dequeue();
}

bool ScriptedHost::LoginDialog(const std::shared_ptr<dao::Database>&, QString& id) {
    loginsShown << id;
    if (logins.isEmpty()) return false;
    const Login l = logins.dequeue();
    if (l.ok) id = l.id;
    return l.ok;
}

void ScriptedHost::BaseDefrag(const QString& path, const QString&, bool) {
    maintenance << QStringLiteral("defrag:") + path;
    if (onDefrag) onDefrag(path);
}

void ScriptedHost::BaseArchiw(const QString& path, const QString&, bool) {
    maintenance << QStringLiteral("archiw:") + path;
}

// --- ModalScript

ModalScript::ModalScript() {
    connect(&timer_, &QTimer::timeout, this, &ModalScript::poll);
    timer_.start(5);
}

Straz::Straz(const ModalScript& script) {
    connect(&timer_, &QTimer::timeout, this, [this, &script] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!d || script.pending() != 0) {
            widziany_ = nullptr;
            return;
        }
        if (widziany_ != d) {
            widziany_ = d;
            odKiedy_.start();
            return;
        }
        if (odKiedy_.elapsed() < 2000) return;
        nieoczekiwane << d->objectName();
        d->reject();
    });
    timer_.start(50);
}

void ModalScript::then(const QString& dialog, std::function<void(QDialog*)> action) {
    steps_.enqueue({dialog, std::move(action)});
}

void ModalScript::poll() {
    if (running_ || steps_.isEmpty()) return;
    auto* top = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!top || !top->isVisible() || top->objectName() != steps_.head().dialog) return;
    running_ = true;
    QPointer<QDialog> target = top;
    // Run outside the timer's slot, so that a dialog the action opens is served too. The step is
    // taken only when its dialog is still the one in front: a dialog seen as it was closing (a login
    // list whose password was just given) leaves the step for the next dialog of that name.
    QTimer::singleShot(0, this, [this, target] {
        running_ = false;
        if (!target || !target->isVisible() || QApplication::activeModalWidget() != target.data()) return;
        if (steps_.isEmpty() || steps_.head().dialog != target->objectName()) return;
        Step s = steps_.dequeue();
        s.action(target);
    });
}

void Type(QDialog* d, const char* lineEdit, const QString& text) {
    auto* e = d->findChild<QLineEdit*>(QString::fromLatin1(lineEdit));
    ASSERT_NE(e, nullptr) << lineEdit;
    e->setText(text);
}

void Click(QDialog* d, const char* button) {
    auto* b = d->findChild<QPushButton*>(QString::fromLatin1(button));
    ASSERT_NE(b, nullptr) << button;
    b->click();
}

void ScriptedHost::RejestrOdswiez() {
    ++rejestrOdswiez;
    if (!rejestrPrawdziwy) return;
    definitions::RejestrComboFill();
    definitions::RejestrRefresh();
}

// --- DatabasesTest

void DatabasesTest::SetUp() {
    qputenv("ZELMOR_REGISTRY", dir_.file(QStringLiteral("registry.db")).toUtf8());
    core::ResetState();
    core::ResetShellState();
    databases::ResetState();
    session::ResetState();
    mainwindow::ResetState();
    mainwindow::ResetHooks();
    ui::SetAppTitle(QStringLiteral("Zelmor"));
    responder_ = std::make_shared<ui::ScriptedResponder>();
    ui::install(responder_);
    core::SetErrorObserver([this](const QString& tag, const core::ErrorInfo& e) {
        reported_ << tag + QLatin1Char(':') + QString::number(e.number);
    });
    databases::SetHasloKoszt(4);
    core::RegPakietKeyCreate();
    core::RegPakietKeyOpen();
    frame_ = new TestFrame;
    host_ = std::make_shared<ScriptedHost>();
    host_->frame = frame_;
    databases::SetHost(host_);
    app::InstallHooks();
}

void DatabasesTest::TearDown() {
    // A start installed the waits of opens and saves through the scripted user, who gives up at once.
    dao::DBEngine::SetOpenWait(nullptr);
    dao::DBEngine::SetWriteWait(nullptr);
    core::BaseDisconnect();
    dao::DBEngine::CloseAllWorkspaces();
    delete frame_;
    frame_ = nullptr;
    databases::SetHost(nullptr);
    core::SetErrorObserver(nullptr);
    ui::install(nullptr);
    core::ResetState();
    databases::ResetState();
    session::ResetState();
    mainwindow::ResetHooks();
}

QString DatabasesTest::otworzFirme() {
    const QString path = database(QStringLiteral("firma.db"));
    databases::BazaWpis w;
    w.name = QStringLiteral("firma");
    w.path = path;
    w.userId = QStringLiteral("AD");
    databases::BazyListaDodaj(*host_->Selektor(), w.name, w);
    frame_->setBazaValue(path, false);
    EXPECT_TRUE(core::BaseConnect(path, QString()));
    testsupport::Zaloguj(QStringLiteral("AD"), QStringLiteral("E+W"));
    return path;
}

QString DatabasesTest::database(const QString& name, const QString& password) {
    const QString path = dir_.file(name);
    fundor::CreateCompanyDatabase(path, password);
    return path;
}

std::shared_ptr<dao::Database> DatabasesTest::open(const QString& path, const QString& password) {
    auto ws = dao::DBEngine::CreateWorkspace(QStringLiteral("test"));
    return ws->OpenDatabase(path, dao::OpenOptions{false, false, password});
}

void DatabasesTest::exec(const QString& path, const QString& sql, const dao::Params& params, const QString& password) {
    auto ws = dao::DBEngine::CreateWorkspace(QStringLiteral("test"));
    auto db = ws->OpenDatabase(path, dao::OpenOptions{false, false, password});
    db->Execute(sql, params);
    ws->Close();
}

QString DatabasesTest::one(const QString& path, const QString& sql, const dao::Params& params, const QString& password) {
    auto ws = dao::DBEngine::CreateWorkspace(QStringLiteral("test"));
    auto db = ws->OpenDatabase(path, dao::OpenOptions{false, false, password});
    auto rs = db->OpenRecordset(sql, dao::RecordsetType::Snapshot, params);
    QString value;
    if (!rs->IsEOF()) {
        const dao::Value v = rs->Get(0);
        value = dao::IsNull(v) ? QString() : v.toString();
    }
    rs->Close();
    ws->Close();
    return value;
}

void DatabasesTest::user(const QString& path, const QString& id, const QString& level, bool admin, bool active,
                         const QString& stored) {
    exec(path, QStringLiteral("INSERT INTO dboso (Indoso, Nazwisko, Imie, Admin, Aktywny, Haslo) VALUES (?, ?, ?, ?, ?, ?)"),
         {id, QStringLiteral("Nazwisko") + id, QStringLiteral("Imie") + id, admin ? -1 : 0, active ? -1 : 0,
          stored.isEmpty() ? dao::Null() : dao::Value(stored)});
    if (!level.isEmpty())
        exec(path, QStringLiteral("INSERT INTO dbupr (Indprg, Indoso, Poziom) VALUES ('QV', ?, ?)"), {id, level});
}

void DatabasesTest::registerDatabase(const QString& name, const QString& path, bool active) {
    fundor::RegisterDatabase(name, path);
    if (!active)
        core::RegStringSave(core::kFamilyRoot + QStringLiteral("\\Bazy danych\\") + name, QStringLiteral("Aktywna"),
                            QStringLiteral("0"));
}

QStringList DatabasesTest::messageTexts() const {
    QStringList texts;
    for (const ui::Message& m : responder_->messages()) texts << m.text;
    return texts;
}

}  // namespace dbtest
