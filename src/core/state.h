// The application core's module-level state: the scratch recordset and the settings read at start.
// The open database is the session's (session/session.h). One instance per process; tests reset it.
#pragma once

#include "platform/dao/dao.h"
#include "session/session.h"  // the open database

#include <QString>
#include <QStringList>

#include <memory>

namespace core {

struct State {
    // A scratch recordset on the open database, shared by the procedures that read one value.
    std::unique_ptr<dao::Recordset> BazaRecordset;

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
void ResetState();  // for tests: closes the session's database and forgets every setting

}  // namespace core
