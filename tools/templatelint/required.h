// The sections and objects the program addresses by name in each template object.
#pragma once

#include <QStringList>

#include <vector>

namespace templatelint {

struct Required {
    QString name;          // the template object, as its file is named
    QStringList sections;
    QStringList objects;
};

const std::vector<Required>& RequiredNames();

}  // namespace templatelint
