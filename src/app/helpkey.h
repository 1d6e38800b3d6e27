// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "state/registry.h"

#include <QObject>

namespace app {

// F1 in any window of the program, whatever has the focus there, opens the
// help window or brings it to the front. Watches the whole application from
// its construction to its end.
class HelpKey : public QObject {
    Q_OBJECT
public:
    explicit HelpKey(state::Registry &registry);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    state::Registry &registry_;
};

} // namespace app
