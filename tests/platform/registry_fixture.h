// A registry store of its own for each test, so tests neither see nor disturb each other's keys.
#pragma once

#include "support/support.h"

#include <gtest/gtest.h>

#include <QByteArray>

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = qgetenv("ZELMOR_REGISTRY");
        qputenv("ZELMOR_REGISTRY", storeFile().toUtf8());
    }
    void TearDown() override { qputenv("ZELMOR_REGISTRY", saved_); }
    QString storeFile() const { return dir_.file(QStringLiteral("registry.db")); }

private:
    testsupport::TempDir dir_;
    QByteArray saved_;
};
