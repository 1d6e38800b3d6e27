// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/findwindow.h"

#include "runtime/error.h"
#include "runtime/fonts.h"
#include "text/textcontrol.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QShortcut>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <new>

namespace text {

namespace {

// A selection longer than this is no word to look for.
constexpr qsizetype LongestSelectionToFind = 256;
// How often a search that waits looks at the text that has come in meanwhile.
constexpr int ArrivalCheckMilliseconds = 30;

} // namespace

FindWindow::FindWindow(TextControl &textBox, QWidget *viewer)
    : QDialog(viewer), queryField(this), matchCaseBox(MatchCaseCaption, this), backwardsBox(BackwardsCaption, this),
      findNextButton(FindNextCaption, this), closeButton(CloseFindCaption, this), resultLabel(this), textBox_(textBox),
      search_(textBox)
{
    designControls();
    connect(&findNextButton, &QPushButton::clicked, this, &FindWindow::findNext);
    connect(&closeButton, &QPushButton::clicked, this, &FindWindow::close);
    connect(&queryField, &QLineEdit::textEdited, this, &FindWindow::stopWaiting);
    connect(&matchCaseBox, &QCheckBox::toggled, this, &FindWindow::stopWaiting);
    connect(&backwardsBox, &QCheckBox::toggled, this, &FindWindow::stopWaiting);
    connect(textBox_.document(), &QTextDocument::contentsChange, this,
            [this](int position, int removed, int added) { search_.noteChange(position, removed, added); });
    arrivalTimer_.setInterval(ArrivalCheckMilliseconds);
    connect(&arrivalTimer_, &QTimer::timeout, this, &FindWindow::searchArrivedText);
    for (const auto &[keys, next] :
         {std::pair{QKeySequence(Qt::Key_F3), true}, std::pair{QKeySequence(Qt::SHIFT | Qt::Key_F3), false}}) {
        auto *shortcut = new QShortcut(keys, this);
        connect(shortcut, &QShortcut::activated, this, next ? &FindWindow::findNext : &FindWindow::findPrevious);
    }
}

void FindWindow::designControls()
{
    setWindowTitle(FindTitle);
    setAccessibleName(FindTitle);
    setFont(runtime::uiFont());
    setModal(false);
    auto *label = new QLabel(FindWhatCaption, this);
    label->setBuddy(&queryField);
    queryField.setAccessibleName(FindWhatName);
    resultLabel.setAccessibleName(FindResultName);
    // The query is shown in it as typed, markup and all.
    resultLabel.setTextFormat(Qt::PlainText);
    resultLabel.setWordWrap(true);
    findNextButton.setDefault(true);
    closeButton.setAutoDefault(false);
    auto *grid = new QGridLayout(this);
    grid->addWidget(label, 0, 0);
    grid->addWidget(&queryField, 0, 1);
    grid->addWidget(&findNextButton, 0, 2);
    grid->addWidget(&matchCaseBox, 1, 0, 1, 2);
    grid->addWidget(&closeButton, 1, 2);
    grid->addWidget(&backwardsBox, 2, 0, 1, 2);
    grid->addWidget(&resultLabel, 3, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    queryField.setMinimumWidth(fontMetrics().horizontalAdvance(QLatin1Char('M')) * 20);
}

void FindWindow::showOverViewer()
{
    const QString selected = textBox_.textCursor().selectedText();
    if (!selected.isEmpty() && selected.size() <= LongestSelectionToFind && !selected.contains(QChar(0x2029)))
        queryField.setText(selected);
    show();
    raise();
    activateWindow();
    queryField.setFocus();
    queryField.selectAll();
}

void FindWindow::findNext()
{
    find(backwardsBox.isChecked());
}

void FindWindow::findPrevious()
{
    find(!backwardsBox.isChecked());
}

void FindWindow::find(bool backwards)
{
    stopWaiting();
    const SearchRequest request{queryField.text(), matchCaseBox.isChecked(), backwards};
    if (request.query.isEmpty())
        return;
    const QTextCursor cursor = textBox_.textCursor();
    const int from = backwards ? cursor.selectionStart() : cursor.selectionEnd();
    try {
        // Going on backwards from the start needs the end of the text; forwards, the rest is waited for.
        std::optional<TextMatch> match = search_.find(request, from, !textBox_.loading());
        if (!match && backwards && textBox_.loading()) {
            try {
                textBox_.finishLoading();
            } catch (const runtime::Error &) {
                // The text that could be shown is searched.
            }
            match = search_.find(request, from, true);
        }
        if (match) {
            showMatch(*match, backwards);
        } else if (textBox_.loading()) {
            waiting_ = request;
            waitingFrom_ = from;
            resultLabel.setText(StillArriving);
            arrivalTimer_.start();
        } else {
            tell(NotFound.arg(request.query));
        }
    } catch (const std::bad_alloc &) {
        resultLabel.setText(NoMemoryToFind);
    }
}

// Each time, the text that came in since the last look: the search goes on
// from just before the end it reached, in case a match began there.
void FindWindow::searchArrivedText()
{
    const bool complete = !textBox_.loading();
    try {
        const std::optional<TextMatch> match = search_.find(waiting_, waitingFrom_, complete);
        if (match) {
            stopWaiting();
            showMatch(*match, false);
            return;
        }
        if (complete) {
            const QString query = waiting_.query;
            stopWaiting();
            tell(NotFound.arg(query));
            return;
        }
        // A match across cut lines spans more positions than characters, never twice as many.
        const int reached = textBox_.document()->characterCount() - 1;
        waitingFrom_ = std::max(waitingFrom_, reached - 2 * int(waiting_.query.size()) - 1);
    } catch (const std::bad_alloc &) {
        stopWaiting();
        resultLabel.setText(NoMemoryToFind);
    }
}

void FindWindow::showMatch(const TextMatch &match, bool backwards)
{
    QTextCursor selection(textBox_.document());
    selection.setPosition(match.start);
    selection.setPosition(match.end, QTextCursor::KeepAnchor);
    textBox_.setTextCursor(selection);
    textBox_.ensureCursorVisible();
    if (match.wrapped)
        tell(backwards ? WrappedToEnd : WrappedToStart);
    else
        resultLabel.clear();
}

// F3 in the viewer searches with the window closed: it opens to say what happened.
void FindWindow::tell(const QString &result)
{
    resultLabel.setText(result);
    if (!isVisible())
        show();
}

void FindWindow::stopWaiting()
{
    if (!arrivalTimer_.isActive())
        return;
    arrivalTimer_.stop();
    waiting_ = SearchRequest();
    resultLabel.clear();
}

} // namespace text
