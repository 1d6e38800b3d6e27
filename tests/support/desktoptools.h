// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

namespace testing {

// Stand-ins for the desktop's tools in a folder that is the whole PATH while
// a test runs: each notes how it was called, then does what the case says.
struct DesktopTools {
    QTemporaryDir dir;
    QString bin = dir.filePath(QStringLiteral("bin"));
    QByteArray savedPath = qgetenv("PATH");

    DesktopTools()
    {
        QDir().mkdir(bin);
        qputenv("PATH", QFile::encodeName(bin));
    }
    ~DesktopTools() { qputenv("PATH", savedPath); }
    DesktopTools(const DesktopTools &) = delete;
    DesktopTools &operator=(const DesktopTools &) = delete;

    // The query tool names `entry` for `type` alone; `behaviour` replaces that answer.
    void query(const QString &type, const QString &behaviour = QString())
    {
        install(QStringLiteral("xdg-mime"),
                behaviour.isEmpty() ? QStringLiteral("[ \"$3\" = '%1' ] && echo viewer.desktop\nexit 0\n").arg(type)
                                    : behaviour);
    }
    void opener(const QString &behaviour) { install(QStringLiteral("xdg-open"), behaviour); }
    [[nodiscard]] QStringList calls(const QString &tool) const
    {
        QFile log(dir.filePath(tool + QStringLiteral(".log")));
        if (!log.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private:
    void install(const QString &tool, const QString &behaviour)
    {
        QFile script(bin + QLatin1Char('/') + tool);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$*\" >> '%1.log'\n%2")
                         .arg(dir.filePath(tool), behaviour)
                         .toUtf8());
        script.close();
        QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
};

} // namespace testing
