// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/helpwindow.h"

#include "app/keytable.h"
#include "app/recovery.h"
#include "system/filenames.h"
#include "widgets/fonts.h"
#include "widgets/twips.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

namespace app {

namespace {

using Kind = HelpParagraph::Kind;

void addLines(std::vector<HelpParagraph> &paragraphs, Kind kind, const QString &lines)
{
    for (const QString &line : lines.split(QLatin1Char('\n')))
        paragraphs.push_back({kind, line});
}

void addSection(std::vector<HelpParagraph> &paragraphs, const sys::UiText &heading, const QString &body)
{
    paragraphs.push_back({Kind::Heading, heading.translated()});
    addLines(paragraphs, Kind::Body, body);
}

void addKeys(std::vector<HelpParagraph> &paragraphs)
{
    paragraphs.push_back({Kind::Heading, KeysHeading.translated()});
    for (const KeyRow &row : keyTable()) {
        paragraphs.push_back(
            {Kind::Keys, KeysWhereFormat.translated().arg(row.keys.translated(), row.where.translated())});
        paragraphs.push_back({Kind::KeyAction, row.action.translated()});
    }
}

struct Look {
    double points;
    bool bold;
    qreal topMargin;
    qreal leftMargin;
};

Look lookOf(Kind kind)
{
    switch (kind) {
    case Kind::Title:
        return {16, true, 0, 0};
    case Kind::Heading:
        return {13, true, 14, 0};
    case Kind::Keys:
        return {11, true, 6, 0};
    case Kind::KeyAction:
        return {11, false, 0, 28};
    case Kind::Body:
        break;
    }
    return {11, false, 6, 0};
}

} // namespace

std::vector<HelpParagraph> helpParagraphs()
{
    const QString version = QStringLiteral(VESKARIN_VERSION);
    std::vector<HelpParagraph> paragraphs{{Kind::Title, QStringLiteral("Veskarin %1").arg(version)}};
    addLines(paragraphs, Kind::Body, AboutTheProgram.translated());
    addKeys(paragraphs);
    addSection(paragraphs, FormatsHeading, PictureFormats.translated());
    const QString recoveryPlace = sys::displayPath(recoveryFolder()) + QLatin1Char('/');
    addSection(paragraphs, RecoveryHeading, RecoveryCopies.translated().arg(recoveryPlace));
    addSection(paragraphs, VersionHeading, VersionAndLicence.translated().arg(version));
    return paragraphs;
}

HelpWindow::HelpWindow() : HelpWindowControls(this)
{
    designWindow();
    writeHelp();
}

// Esc reaches the window from the text, which has no use for it.
void HelpWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void HelpWindow::designWindow()
{
    setWindowTitle(HelpWindowTitle.translated());
    setAccessibleName(windowTitle());
    setWindowIcon(widgets::programIcon());
    setFont(widgets::uiFont());
    // Help about a program that has ended keeps nothing running.
    setAttribute(Qt::WA_QuitOnClose, false);
    // Read, selected and copied, never edited; the caret lets the keyboard
    // and a screen reader go through it line by line.
    helpContent.setReadOnly(true);
    helpContent.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    helpContent.setAcceptRichText(false);
    helpContent.setAccessibleName(HelpTextName.translated());
    helpContent.setAccessibleDescription(HelpTextDescription.translated());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(&helpContent);
    QSize size(widgets::twipsToPixelsX(10800), widgets::twipsToPixelsY(9600));
    if (const QScreen *shownOn = screen() ? screen() : QGuiApplication::primaryScreen())
        size = size.boundedTo(shownOn->availableGeometry().size() * 9 / 10);
    resize(size);
}

// Each paragraph as a block of its own look; the text itself stays plain,
// as copying and screen readers take it.
void HelpWindow::writeHelp()
{
    QTextDocument *document = helpContent.document();
    document->setDocumentMargin(12);
    QTextCursor cursor(document);
    bool first = true;
    for (const HelpParagraph &paragraph : helpParagraphs()) {
        const Look look = lookOf(paragraph.kind);
        QTextBlockFormat block;
        block.setTopMargin(look.topMargin);
        block.setLeftMargin(look.leftMargin);
        QTextCharFormat characters;
        characters.setFont(widgets::songti(look.points));
        characters.setFontWeight(look.bold ? QFont::Bold : QFont::Normal);
        if (first)
            cursor.setBlockFormat(block);
        else
            cursor.insertBlock(block);
        first = false;
        cursor.setCharFormat(characters);
        cursor.insertText(paragraph.text);
    }
    helpContent.moveCursor(QTextCursor::Start);
}

void HelpWindow::setVisible(bool visible)
{
    if (visible)
        comeAboveModalWindow();
    QWidget::setVisible(visible);
}

void HelpWindow::comeAboveModalWindow()
{
    const QWidget *modal = QApplication::activeModalWidget();
    if (!modal || modal == this || windowModality() != Qt::NonModal)
        return;
    // The modality of a window that shows changes only while it is hidden.
    if (isVisible())
        QWidget::setVisible(false);
    setWindowModality(Qt::ApplicationModal);
}

} // namespace app
