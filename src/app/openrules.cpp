// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/openrules.h"

#include "system/convert.h"
#include "system/uitext.h"

namespace app {

namespace {
// Around a file's length, after its name.
constexpr sys::UiText LengthPrefix = VESKARIN_UI_TEXT("app::MainWindow", "  共有");
constexpr sys::UiText LengthSuffix = VESKARIN_UI_TEXT("app::MainWindow", "个字节");
} // namespace

QString fileStatus(const QString &name, std::int64_t length)
{
    return name + LengthPrefix.translated() + sys::str(length) + LengthSuffix.translated();
}

// With no dot in the file name, one in a folder name counts: "/a.b/readme" gives "B/README", which
// openAs matches to none of its types.
QString extensionOf(const QString &path)
{
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : path.mid(dot + 1).toUpper();
}

// Compares exactly, so it relies on the upper-casing in extensionOf: "txt" passed directly would
// come out as Picture.
OpenAs openAs(const QString &extension)
{
    if (extension == QLatin1String("TXT"))
        return OpenAs::Text;
    if (extension == QLatin1String("HLP"))
        return OpenAs::Help;
    if (extension == QLatin1String("EXE"))
        return OpenAs::Program;
    // Also reached with an empty or unknown extension: decoding then finds out, and a file that is
    // no picture is offered to the text viewer.
    return OpenAs::Picture;
}

} // namespace app
