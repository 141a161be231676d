// The application core's module-level state: the open database and the settings read at start.
// One instance per process; tests reset it.
#pragma once

#include "platform/dao/dao.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace core {

struct State {
    // The open database.
    std::shared_ptr<dao::Workspace> BazaWorkspace;
    std::shared_ptr<dao::Database> BazaDanych;
    std::unique_ptr<dao::Recordset> BazaRecordset;  // shared scratch recordset
    QString BazaHaslo;
    bool BazaTylkoOdczyt = false;
    bool BazaPolaczona = false;

    // Settings held in memory, read once at start.
    QString ProgramKlucz;
    QString FolderBaza, FolderArchiwum, FolderRoboczy, FolderPomoc, FolderDokumenty, FolderRaport,
        FolderPakiet;
    QString Popraw2Click, NieZamykaj, BezMAPI, AutoRefresh, RozmiarCzcionkiKartoteki,
        RozmiarCzcionkiSlownika, RozmiarMDI, KolorTla;

    // The program-setting cache (entry 0 is "Zapisz przy wyjsciu").
    QStringList ParProgNazwy;
    QStringList ParProgWartosci;
};

State& state();
void ResetState();  // for tests: closes the database and forgets every setting

}  // namespace core
