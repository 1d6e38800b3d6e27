// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "state/context.h"
#include "text/textcodec.h"

#include <QString>

#include <optional>
#include <vector>

namespace app {

// Texts kept from runs that ended with unsaved edits (a signal, a session
// that ended without asking), so that nothing typed is lost. Each is a pair
// in recoveryFolder():
//
//   unsaved-<yyyyMMdd-HHmmss>-<pid>[-<n>].txt   the text, in UTF-8, each
//       line with the break it had; characters that stood for bytes of no
//       encoding are those bytes again
//   unsaved-<...>.info   what it was, one "key=value" line each:
//       file=             the document's path ("" for a text without a
//                         file); "%", control characters and, in a path that
//                         is no UTF-8, every byte above 127 as %XX
//       encoding=         the document's encoding (a converter name)
//       byte-order-mark=  yes or no
//       ended-by=         SIGTERM, SIGHUP, SIGINT or session
//       written=          local time, ISO 8601
//       settled=          opened or declined, once the offer at a start was
//                         answered; such a copy is not offered again
//
// The program never deletes them: they are the user's text.

inline const QString RecoveredQuestionFormat =
    QStringLiteral("上次未保存的文字已保存在 %1\n\r%2是否打开?\n\r(否:不再提醒,文件仍然保留;取消:下次启动时再问)");
inline const QString RecoveredOriginalFormat = QStringLiteral("原文件: %1\n\r");

// $XDG_STATE_HOME/veskarin, or ~/.local/state/veskarin when that is unset,
// empty or not an absolute path.
[[nodiscard]] QString recoveryFolder();

struct RecoveryCopy {
    QString textPath;
    QString originalPath;
    QByteArray encoding;
    QString endedBy;
    bool settled = false;
};

// Writes the text as a new copy (folders made 0700, files 0600, through the
// safe save, never over an earlier copy); the path of its text file. Throws
// runtime::Error when it cannot be written.
QString writeRecoveryCopy(const QString &text, const QString &originalPath, const text::TextEncoding &encoding,
                          const QString &endedBy);

// The copies not yet settled, newest first. A text file cut short before its
// first byte and without its description is no copy.
[[nodiscard]] std::vector<RecoveryCopy> unsettledRecoveryCopies();

enum class Settlement { Opened, Declined };
// Marks the copy as answered; false when its description cannot be written.
bool settleRecoveryCopy(const RecoveryCopy &copy, Settlement settlement);

// The viewer's text, if it has unsaved edits, kept as a new copy; its path,
// or nothing when there was nothing to keep. Throws runtime::Error.
std::optional<QString> keepUnsavedText(state::Context &context, const QString &endedBy);

// At start: each unsettled copy is offered, newest first, until one is
// opened in the viewer. Yes opens it, No leaves it where it is and stops
// asking, Cancel asks again at the next start.
void offerRecoveryCopies(state::Context &context);

} // namespace app
