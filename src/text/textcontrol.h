#pragma once

#include "runtime/twips.h"
#include "text/textcodec.h"
#include "text/textlines.h"

#include <QPlainTextEdit>
#include <QString>

class QKeyEvent;
class QTextBlock;
class QTextDocument;

namespace text {

// File types of LoadFile and SaveFile.
constexpr int RichTextFile = 0; // the control's default: RTF when the file is RTF, else plain text
constexpr int PlainTextFile = 1;

// The viewer's text box: a plain-text editor that loads and saves whole files.
// A plain-text load detects the file's encoding, BOM and line-ending style and
// a save writes them back the same, so that an unedited file saves byte for
// byte as it was. Loads and saves that fail throw runtime::Error and leave the
// content (on a load) or the file on disk (on a save) unchanged.
//
// Each paragraph of the editor is a line of the file. The break before a
// line that differs from the file's commonest one is kept in the character
// format of the paragraph separator, so that it moves, goes and comes back
// (undo) with that separator. A break typed on an empty line copies the one
// before that line, as the editor copies its format; other new breaks are
// the commonest one.
class TextControl : public runtime::Control<QPlainTextEdit> {
    Q_OBJECT
public:
    explicit TextControl(QWidget *parent);
    ~TextControl() override;

    // Replaces the whole content with the file; counts as exactly one Change.
    void LoadFile(const QString &path, int fileType = RichTextFile);
    // Writes the whole content to the path as plain text, atomically.
    void SaveFile(const QString &path, int fileType = PlainTextFile);
    // The path of the file last loaded ("" before the first successful load).
    [[nodiscard]] QString FileName() const;
    // The content with "\n" between lines, every character as it is.
    [[nodiscard]] QString Text() const;
    // Replaces the content; a "\n" in it is a line break like the file's.
    void setText(const QString &text);
    void SetFocus();

    // What SaveFile writes: the encoding of the last plain-text load (UTF-8
    // for rich text and before any load) and the commonest line break.
    [[nodiscard]] const TextEncoding &encoding() const { return encoding_; }
    [[nodiscard]] LineBreak commonLineBreak() const { return commonBreak_; }

signals:
    // Once per successful load and once per edit.
    void Change();

protected:
    // Shift+Enter starts a new line as Enter does, not a line separator that
    // a plain-text file would keep as a character.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showLines(Lines lines, LineBreak common);
    [[nodiscard]] static bool markUncommonBreaks(QTextDocument &document, const std::vector<LineBreak> &breaks,
                                                 LineBreak common);
    [[nodiscard]] LineBreak breakBefore(const QTextBlock &block) const;
    [[nodiscard]] QString joinedText(bool asInFile) const;

    QString fileName_;
    TextEncoding encoding_;
    LineBreak commonBreak_ = LineBreak::Lf;
    bool hasMarkedBreaks_ = false;
};

} // namespace text
