// The usual opening of a settings dialog: the wait cursor while it loads (and `przygotuj` fills
// it), then modal over its owner; a dialog that tells it could not read what it shows
// (Odczytany() false: the user was told) is not shown.
#pragma once

#include "core/forms.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace reports {

template <class Okno>
void PokazModalnie(QWidget* owner, const std::function<void(Okno&)>& przygotuj = {}) {
    std::unique_ptr<Okno> okno;
    {
        const core::WaitCursor czekaj;
        okno = std::make_unique<Okno>(owner);
        if (przygotuj) przygotuj(*okno);
    }
    if constexpr (requires { okno->Odczytany(); })
        if (!okno->Odczytany()) return;
    okno->exec();
}

}  // namespace reports
