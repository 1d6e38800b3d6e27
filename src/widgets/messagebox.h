// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QWidget;

namespace widgets {

// Button sets and answers of a message box, as the windows test them.
namespace mb {
constexpr int OkOnly = 0;
constexpr int YesNoCancel = 3;
constexpr int YesNo = 4;
constexpr int Ok = 1;
constexpr int Cancel = 2;
constexpr int Yes = 6;
constexpr int No = 7;
} // namespace mb

inline const QString ApplicationTitle = QStringLiteral("Veskarin");

// The seam through which every window shows a message box. Production shows a
// real QMessageBox; tests queue answers and read back what was asked.
class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    // Waits for the answer. An empty title shows the application title.
    virtual int show(const QString &prompt, int buttons, const QString &title = QString()) = 0;
};

class QtMessageBoxes final : public MessageBoxes {
public:
    int show(const QString &prompt, int buttons, const QString &title = QString()) override;
};

// A prompt's line breaks as a box shows them: the program's messages break
// lines with a line feed and a carriage return together, which is one break,
// not two; any other lone CR or LF is a break of its own.
[[nodiscard]] QString linesForDisplay(const QString &prompt);

[[nodiscard]] inline QString effectiveTitle(const QString &title)
{
    return title.isEmpty() ? ApplicationTitle : title;
}

} // namespace widgets
