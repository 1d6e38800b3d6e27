// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/startup.h"

#include "formats/picture.h"
#include "widgets/accessibility.h"
#include "widgets/fonts.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace app {

void prepareApplication(QApplication &application)
{
    QApplication::setApplicationName(QStringLiteral("veskarin"));
    QApplication::setApplicationDisplayName(QString());
    QApplication::setWindowIcon(widgets::programIcon());
    QApplication::setFont(widgets::uiFont());
    // The standard buttons and dialogs speak Chinese, as the windows do.
    auto *translator = new QTranslator(&application);
    if (translator->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    formats::configurePictureLimits();
    widgets::installAccessibleFactories();
}

} // namespace app
