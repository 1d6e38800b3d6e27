// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/findwindow.h"

#include "text/textcontrol.h"
#include "widgets/fonts.h"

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

FindWindowControls::FindWindowControls(QWidget *window)
    : queryField(window), matchCaseBox(MatchCaseCaption, window), backwardsBox(BackwardsCaption, window),
      findNextButton(FindNextCaption, window), closeButton(CloseFindCaption, window), resultLabel(window)
{
}

FindWindow::FindWindow(TextControl &textBox, QWidget *viewer)
    : QDialog(viewer), FindWindowControls(this), textBox_(textBox), search_(textBox)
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
    setFont(widgets::uiFont());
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
    const QString selected = textBox_.selectionAsInFile();
    if (!selected.isEmpty() && selected.size() <= LongestSelectionToFind && !selected.contains(QLatin1Char('\n')))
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
        // Going on from the other end of a text still coming in waits for
        // that end: forwards for the start of what comes, backwards for the
        // last match in it, while the window goes on answering.
        const std::optional<TextMatch> match = search_.find(request, from, !textBox_.loading());
        if (match) {
            showMatch(*match, backwards);
        } else if (textBox_.loading()) {
            waitForText(request, from);
        } else {
            tell(NotFound.arg(request.query));
        }
    } catch (const std::bad_alloc &) {
        resultLabel.setText(NoMemoryToFind);
    }
}

void FindWindow::waitForText(const SearchRequest &request, int from)
{
    waiting_ = request;
    waitingFrom_ = from;
    lastFound_.reset();
    resultLabel.setText(StillArriving);
    arrivalTimer_.start();
}

// Each time, the text that came in since the last look: the search goes on
// from just before the end it reached, in case a match began there. Forwards
// the first match ends the wait; backwards the last match found waits for
// the end of the text.
void FindWindow::searchArrivedText()
{
    const bool complete = !textBox_.loading();
    try {
        const std::optional<TextMatch> match = waiting_.backwards ? search_.findLastFrom(waiting_, waitingFrom_)
                                                                  : search_.find(waiting_, waitingFrom_, complete);
        if (match && waiting_.backwards)
            lastFound_ = match;
        if (match && !waiting_.backwards) {
            stopWaiting();
            showMatch(*match, false);
            return;
        }
        if (complete) {
            endWaiting();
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

// The whole text has come: the last match backwards, or none.
void FindWindow::endWaiting()
{
    const QString query = waiting_.query;
    const std::optional<TextMatch> found = lastFound_;
    stopWaiting();
    if (found)
        showMatch(*found, true);
    else
        tell(NotFound.arg(query));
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
    lastFound_.reset();
    resultLabel.clear();
}

} // namespace text
