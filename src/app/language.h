// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "system/uitext.h"

#include <QString>
#include <QStringList>
#include <QTranslator>

namespace app {

// The languages of the interface. Its texts are written in Chinese, so the
// Chinese interface needs no translation of the program's own.
enum class Language { Chinese, English };

// The interface's language for the desktop's languages as Qt lists them,
// the preferred first (QLocale::uiLanguages, which follows LANGUAGE, LC_ALL,
// LC_MESSAGES and LANG): Chinese when the first is Chinese, whatever its
// script or region, or when none is set (the C or POSIX locale); English for
// any other.
[[nodiscard]] Language languageFor(const QStringList &uiLanguages);
// The language the desktop asks for.
[[nodiscard]] Language desktopLanguage();

// The translations one language needs: the program's own (English, built
// into the program) and Qt's own for its standard buttons and dialogs
// (qtbase_zh_CN, for Chinese). Kept for the whole run once installed.
class Translations {
public:
    explicit Translations(Language language);
    Translations(const Translations &) = delete;
    Translations &operator=(const Translations &) = delete;
    ~Translations();

    [[nodiscard]] Language language() const { return language_; }
    // A text in this language, also before any application exists (the
    // command line is answered without a display).
    [[nodiscard]] QString translated(const sys::UiText &text) const;
    // Makes every text, Qt's own included, speak this language from now on,
    // and the default locale the interface's (numbers and dates in Qt's
    // dialogs). Needs the application.
    void install();

private:
    Language language_;
    QTranslator program_;
    QTranslator toolkit_;
    bool installed_ = false;
};

} // namespace app
