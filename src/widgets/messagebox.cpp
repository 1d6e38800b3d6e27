// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/messagebox.h"

#include "widgets/controls.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace widgets {

// Shows a modal message box and turns the button clicked into one of the mb answers. The prompt
// first goes through linesForDisplay(), which reads it once and writes a single line feed for each
// break.
QString linesForDisplay(const QString &prompt)
{
    QString shown;
    shown.reserve(prompt.size());
    for (qsizetype at = 0; at < prompt.size(); ++at) {
        const QChar c = prompt.at(at);
        if (c != u'\n' && c != u'\r') {
            shown.append(c);
            continue;
        }
        shown.append(u'\n');
        const QChar partner = c == u'\n' ? u'\r' : u'\n';
        // Only the opposite character is taken as the partner: "a\n\rb" gives one break, while
        // "a\n\nb" gives two and keeps its blank line.
        if (at + 1 < prompt.size() && prompt.at(at + 1) == partner)
            ++at;
    }
    return shown;
}

int QtMessageBoxes::show(const QString &prompt, int buttons, const QString &title)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(literalWindowTitle(effectiveTitle(title)));
    // Prompts carry file names and paths, which are never markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(linesForDisplay(prompt));
    const bool question = buttons == mb::YesNoCancel || buttons == mb::YesNo;
    box.setIcon(question ? QMessageBox::Question : QMessageBox::Information);
    if (buttons == mb::YesNoCancel) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::Cancel);
    } else if (buttons == mb::YesNo) {
        // Asked before something that cannot be undone: the default is the cautious answer.
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::No);
        box.setEscapeButton(QMessageBox::No);
    } else {
        // Any value other than the two question sets comes here, so a box has at least one button
        // to leave by.
        box.setStandardButtons(QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Ok);
    }
    box.exec();
    auto *clicked = box.clickedButton();
    switch (clicked ? box.standardButton(clicked) : QMessageBox::NoButton) {
    case QMessageBox::Yes:
        return mb::Yes;
    case QMessageBox::No:
        return mb::No;
    case QMessageBox::Ok:
        return mb::Ok;
    default:
        // Cancel has no case of its own and arrives here, as does a box closed with no button
        // clicked; each set then gives the answer of its escape button.
        return buttons == mb::YesNoCancel ? mb::Cancel : buttons == mb::YesNo ? mb::No : mb::Ok;
    }
}

} // namespace widgets
