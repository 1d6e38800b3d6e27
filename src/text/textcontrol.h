// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "system/files.h"
#include "text/pendingtext.h"
#include "text/safesave.h"
#include "text/textcodec.h"
#include "text/textfile.h"
#include "text/textlines.h"
#include "widgets/twips.h"

#include <QPlainTextEdit>
#include <QString>
#include <QTimer>

#include <sys/types.h>

#include <ctime>
#include <functional>
#include <memory>
#include <optional>

class QKeyEvent;
class QMimeData;
class QTextBlock;
class QTextCursor;
class QTextDocument;

namespace text {

// File types of LoadFile and SaveFile.
constexpr int RichTextFile = 0; // the control's default: RTF when the file is RTF, else plain text
constexpr int PlainTextFile = 1;

// The viewer's text box: a plain-text editor that loads and saves whole files.
// A plain-text load detects the file's encoding, BOM and line-ending style and
// a save writes them back the same, so that an unedited file saves byte for
// byte as it was. Loads and saves that fail throw sys::Error and leave the
// content (on a load) or the file on disk (on a save) unchanged.
//
// Each paragraph of the editor is a line of the file, or a part of a line
// longer than LongestShownLine, which Qt could not lay out in bounded time
// and memory. The break before a line that differs from the file's commonest
// one, and the cut before such a part, is kept in the character format of
// the paragraph separator, so that it moves, goes and comes back (undo) with
// that separator. A break typed on an empty line copies the one before that
// line, as the editor copies its format, unless that is a cut, which no
// typed break copies; other new breaks are the commonest one. The clipboard
// and drag and drop see the text as the file has it, without the cuts; text
// pasted or dropped is cut into parts as a loaded file is.
//
// A large file shows at once: its first lines go into the editor while the
// load waits, the rest follows in pieces between the window's other events.
// A file of megabytes is read and decoded as it comes in, in the encoding
// its first megabyte shows. Where a later piece contradicts that encoding,
// the whole file decides it as for a small file and is shown again from the
// start, unless the user has already typed into it: then the text stays in
// its encoding, the bytes it cannot decode kept as escapes, so that every
// save still writes them back as they were.
// What follows is no edit (no Change, no step to undo) and moves neither the
// cursor nor the view, unless Ctrl+End asked to follow the end. Saving,
// text() and a new load settle the rest first.
// Edits typed while the rest comes in cannot be undone: the history of
// edits starts when the whole file is shown.
//
// A save of a file not edited since it was loaded (or last saved) writes the
// file's own bytes again, as they are on disk, as long as the file there is
// still the one loaded (same device, inode, size and times); otherwise the
// text is encoded as it is shown. The bytes are not kept meanwhile: they
// would add the file's size to the memory a large text takes. So a rich-text
// file, loaded as its text, stays as it is unless the text is edited; then a
// save writes the text, as plain text, in its place. A save of the loaded
// file writes only where its path led when it was loaded or last saved, or
// where acceptSavingTo() allowed: never through a link put there since.
class TextControl : public widgets::Control<QPlainTextEdit> {
    Q_OBJECT
public:
    explicit TextControl(QWidget *parent);
    ~TextControl() override;

    // Replaces the whole content with the file; counts as exactly one Change.
    // Returns with the first lines shown; the rest follows (see loading()).
    void loadFile(const QString &path, int fileType = RichTextFile);
    // Writes the whole content to the path as plain text, atomically.
    void saveFile(const QString &path, int fileType = PlainTextFile);
    // The path of the file last loaded ("" before the first successful load).
    [[nodiscard]] QString fileName() const;
    // The whole content with "\n" between lines, every character as it is.
    [[nodiscard]] QString text();
    // The whole content as a save writes it before encoding: each line
    // with its own break. Throws sys::Error when the rest of the file
    // could not be shown (no memory), as a save would.
    [[nodiscard]] QString textAsSaved();

    // Lines of the last load are still to come.
    [[nodiscard]] bool loading() const { return !pending_.isEmpty() || rest_; }
    // Shows the rest of the file now. Throws sys::Error when the rest
    // could not be shown (no memory), so that no part is saved as the whole.
    void finishLoading();
    // The content was changed since the last load or save, other than by the load.
    [[nodiscard]] bool edited() const { return edited_; }
    // Another program has changed or replaced the file of fileName() since
    // this control loaded or saved it; false when the file is gone.
    [[nodiscard]] bool changedOnDisk() const;
    // The file a save to fileName() would write now, when it is not the one
    // it led to when the text was loaded or last saved: a symbolic link was
    // put in the file's place, or on the way to it, since then. Nothing when
    // the path leads where it did, or to a file acceptSavingTo() allowed.
    [[nodiscard]] std::optional<QString> fileNowSavedTo() const;
    // The user has agreed that the next save to fileName() writes the file
    // fileNowSavedTo() named; a save that would write any other is refused.
    void acceptSavingTo(const QString &file);
    // A save to fileName() now would put plain text in the place of the
    // rich-text file the text was read from, rather than leave its bytes.
    [[nodiscard]] bool savingReplacesRichText() const;
    // Replaces the content; a "\n" in it is a line break like the file's.
    void setText(const QString &text);

    // What SaveFile writes: the encoding of the last plain-text load (UTF-8
    // for rich text and before any load) and the commonest line break.
    [[nodiscard]] const TextEncoding &encoding() const { return encoding_; }
    [[nodiscard]] LineBreak commonLineBreak() const { return commonBreak_; }

    // The paragraph goes on the line of the one before it: both are parts of
    // a line longer than LongestShownLine.
    [[nodiscard]] bool continuesLine(const QTextBlock &block) const
    {
        return breakBefore(block) == LineBreak::Continuation;
    }
    // False while no paragraph goes on the line before it (see continuesLine).
    [[nodiscard]] bool mayContinueLines() const { return hasMarkedBreaks_; }
    // The selected text as the file holds it: "\n" where a line ends, nothing
    // where a long line is cut into parts. What copy, cut and drag carry.
    [[nodiscard]] QString selectionAsInFile() const;
    // Puts the text in place of the selection as the user's edit (a paste, a
    // drop), its lines cut into parts as a loaded file's are; its line breaks
    // become the file's commonest one.
    void insertLines(const QString &text);
    // Ctrl+End was pressed while the file still comes in: the cursor stays
    // at the end of the text as it grows, until the user moves it or the view.
    [[nodiscard]] bool followsTheEnd() const { return followingEnd_; }

signals:
    // Once per successful load and once per edit.
    void contentChanged();

protected:
    // Shift+Enter starts a new line as Enter does, not a line separator that
    // a plain-text file would keep as a character. Ctrl+End (and
    // Ctrl+Shift+End) while the file still comes in goes to the end as it
    // arrives, rather than waiting for all of it.
    void keyPressEvent(QKeyEvent *event) override;
    [[nodiscard]] QMimeData *createMimeDataFromSelection() const override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    void textChangedByUser();
    void typeWithoutCutMark();
    void stopFollowingTheEnd();
    void putIntoCutParagraph(QTextCursor &cursor, const QString &joinedLines);
    void wrapAnywhereFor(const QString &joinedLines);
    void startShowing(PendingText pending, LineBreak common, bool longLines, std::unique_ptr<RestOfText> rest = {});
    void readAhead(qsizetype characters);
    void settleContradiction();
    [[nodiscard]] bool decideFromWholeFile();
    void endReading();
    void stopIncomplete(const QString &message);
    void appendSome();
    void showWhatCanBeShown();
    void appendChunk(qsizetype characters);
    void markUncommonBreaks(QTextBlock block, const std::vector<LineBreak> &breaks);
    void markBreak(const QTextBlock &block, LineBreak lineBreak);
    void adoptCommonBreak(LineBreak common);
    void endLoading();
    [[nodiscard]] bool saveOriginalBytes(const QString &path);
    [[nodiscard]] QString targetAllowed(const QString &path) const;
    [[nodiscard]] bool isAgreedTarget(const QString &target) const;
    void rememberSaved(const QString &path, qsizetype size);
    [[nodiscard]] LineBreak breakBefore(const QTextBlock &block) const;
    [[nodiscard]] QString joinedText(bool asInFile) const;
    [[nodiscard]] qsizetype writeText(const ByteSink &sink) const;
    [[nodiscard]] qsizetype writeEncoded(const ByteSink &sink,
                                         const std::function<std::optional<QString>()> &nextPart) const;

    // The break before a paragraph, where it is not the commonest one: a
    // property of the paragraph separator's character format.
    static constexpr int LineBreakProperty = QTextFormat::UserProperty + 0x4C42;

    QString fileName_;
    TextEncoding encoding_;
    LineBreak commonBreak_ = LineBreak::Lf;
    bool hasMarkedBreaks_ = false;
    PendingText pending_;
    // The part of a large file not read yet.
    std::unique_ptr<RestOfText> rest_;
    // Every break of such a file read so far, for its commonest once it is whole.
    std::vector<LineBreak> readBreaks_;
    QTimer appendTimer_;
    // Set while the control changes its own content: no edit of the user's.
    bool ownChange_ = false;
    bool edited_ = false;
    bool followingEnd_ = false;
    // The rest of the file could not be shown (no memory): the text shown is no whole file to save.
    bool incomplete_ = false;
    QString incompleteMessage_;
    // The file of fileName() is the rich text the content was read from.
    bool richText_ = false;
    // The file as loaded or saved, while its bytes are what an unedited save writes.
    std::optional<sys::FileIdentity> original_;
    // The file as loaded or last saved, whatever its bytes.
    std::optional<sys::FileIdentity> known_;
    // Where fileName() led then (fileSavedTo), and where the user agreed it may lead now.
    QString savedTo_;
    QString acceptedTarget_;
};

} // namespace text
