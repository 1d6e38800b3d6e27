// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>

namespace app {

namespace {
// Built into the program from translations/veskarin_en.ts.
const QString EnglishTranslation = QStringLiteral(":/translations/veskarin_en.qm");
} // namespace

Language languageFor(const QStringList &uiLanguages)
{
    if (uiLanguages.isEmpty())
        return Language::Chinese;
    // "zh", "zh-CN", "zh-Hans-CN", "zh_TW"; "C" and "POSIX" name no language.
    const QString first = uiLanguages.constFirst();
    // The two cuts handle both separators: "zh-Hans-CN" is cut at the first hyphen, "zh_TW" passes
    // the first cut whole and is cut at the underscore, and both leave "zh".
    const QString language = first.section(QLatin1Char('-'), 0, 0).section(QLatin1Char('_'), 0, 0);
    if (language.isEmpty() || language.compare(QLatin1String("zh"), Qt::CaseInsensitive) == 0 ||
        language == QLatin1String("C") || language == QLatin1String("POSIX"))
        return Language::Chinese;
    return Language::English;
}

Language desktopLanguage()
{
    return languageFor(QLocale::system().uiLanguages());
}

Translations::Translations(Language language) : language_(language)
{
    // Only one translator is loaded; the other stays empty. A failed load is not reported:
    // install() skips an empty translator and translated() falls back to the source text.
    if (language_ == Language::English)
        (void)program_.load(EnglishTranslation);
    else
        (void)toolkit_.load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

Translations::~Translations()
{
    // In main() this object is declared before the QApplication and so outlives it; by then there
    // is no instance to remove the translators from.
    if (!installed_ || !QCoreApplication::instance())
        return;
    QCoreApplication::removeTranslator(&program_);
    QCoreApplication::removeTranslator(&toolkit_);
}

QString Translations::translated(const sys::UiText &text) const
{
    // Asks the translator directly, not through QCoreApplication, so it works before install(). An
    // empty result, as for Chinese, means the source text is shown.
    const QString translation = program_.translate(text.context, text.source);
    return translation.isEmpty() ? QString::fromUtf8(text.source) : translation;
}

void Translations::install()
{
    if (!program_.isEmpty())
        QCoreApplication::installTranslator(&program_);
    if (!toolkit_.isEmpty())
        QCoreApplication::installTranslator(&toolkit_);
    installed_ = true;
    if (language_ == Language::Chinese)
        QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
}

} // namespace app
