// A registry store of its own for each test, so tests neither see nor disturb each other's keys.
#pragma once

#include "support/support.h"

#include <gtest/gtest.h>


class RegistryTest : public ::testing::Test {
protected:
    QString storeFile() const { return registry_.file(); }

private:
    testsupport::TempDir dir_;
    testsupport::PrivateRegistry registry_{dir_};
};
