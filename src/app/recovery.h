// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "state/context.h"
#include "state/keptcopies.h"
#include "system/uitext.h"
#include "text/textcodec.h"

#include <QString>

#include <optional>
#include <vector>

namespace app {

// Texts kept from runs that ended with unsaved edits (a signal, a session
// that ended without asking), so that nothing typed is lost, and the old
// bytes of a file whose save in place was cut short. Each is a pair in one
// of state::keptCopyFolders() (the recovery folder unless it could not be
// written):
//
//   unsaved-<yyyyMMdd-HHmmss>-<pid>[-<n>].txt   the text, in UTF-8, each
//       line with the break it had; characters that stood for bytes of no
//       encoding are those bytes again
//   before-save-<...>.txt   a file's bytes as they were before a save wrote
//       into the file itself (one with other hard links); left only when
//       that save did not end
//   <...>.info   what it was, one "key=value" line each:
//       file=             the document's path ("" for a text without a
//                         file), as state::escapedPath writes it
//       encoding=         the document's encoding (a converter name)
//       byte-order-mark=  yes or no
//       ended-by=         SIGTERM, SIGHUP, SIGINT or session
//       written=          local time, ISO 8601
//       settled=          opened or declined, once the offer at a start was
//                         answered; such a copy is not offered again
//
// The program never deletes them once a run has left them: they are the
// user's text.

inline constexpr sys::UiText RecoveredQuestionFormat = VESKARIN_UI_TEXT(
    "app::Recovery", "上次未保存的文字已保存在 %1\n\r%2是否打开?\n\r(否:不再提醒,文件仍然保留;取消:下次启动时再问)");
inline constexpr sys::UiText RecoveredOriginalFormat = VESKARIN_UI_TEXT("app::Recovery", "原文件: %1\n\r");
inline constexpr sys::UiText InterruptedSaveQuestionFormat = VESKARIN_UI_TEXT(
    "app::Recovery", "上次保存 %1 时程序没有正常结束,文件可能只写了一部分。\n\r保存前的内容在 %2\n\r%3是否打开?\n\r"
                     "(否:不再提醒,文件仍然保留;取消:下次启动时再问)");
// Said of a copy that is not in the recovery folder, which could not be written when it was kept.
inline constexpr sys::UiText KeptElsewhereFormat =
    VESKARIN_UI_TEXT("app::Recovery", "(当时 %1 无法写入,所以保存在这里)\n\r");
inline constexpr sys::UiText AnswerNotRecordedFormat =
    VESKARIN_UI_TEXT("app::Recovery", "无法在 %1 记下这个回答,下次启动时还会再问。");

using state::recoveryFolder;

enum class CopyKind { Unsaved, BeforeSave };

struct RecoveryCopy {
    QString textPath;
    QString originalPath;
    QByteArray encoding;
    QString endedBy;
    bool settled = false;
    CopyKind kind = CopyKind::Unsaved;
    // False for a copy kept in a second place.
    bool inRecoveryFolder = true;
};

// Writes the text as a new copy (folders made 0700, files 0600, through the
// safe save, never over an earlier copy), in the recovery folder or, when
// that cannot be written, the next of state::keptCopyFolders(); the path of
// its text file. Throws sys::Error when no folder takes it.
QString writeRecoveryCopy(const QString &text, const QString &originalPath, const text::TextEncoding &encoding,
                          const QString &endedBy);

// The copies not yet settled in every kept-copy folder, newest first. A text
// file cut short before its first byte and without its description is no
// copy, nor is a before-save copy without its description (the save it
// belonged to had not begun to write).
[[nodiscard]] std::vector<RecoveryCopy> unsettledRecoveryCopies();

enum class Settlement { Opened, Declined };
// Marks the copy as answered; false when its description cannot be written.
bool settleRecoveryCopy(const RecoveryCopy &copy, Settlement settlement);

// The viewer's text, if it has unsaved edits, kept as a new copy; its path,
// or nothing when there was nothing to keep. Throws sys::Error.
std::optional<QString> keepUnsavedText(state::Context &context, const QString &endedBy);

// At start: each unsettled copy is offered, newest first, until one is
// opened in the viewer. Yes opens it, No leaves it where it is and stops
// asking, Cancel asks again at the next start. An answer that cannot be
// recorded is said (AnswerNotRecordedFormat).
void offerRecoveryCopies(state::Context &context);

} // namespace app
