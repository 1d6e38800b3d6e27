// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The folders where the program keeps copies of the user's text (the state,
// cache and runtime folders of the XDG base directories), pointed into a
// fresh temporary folder for a test's lifetime.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>

namespace testing {

// Sets an environment variable (or unsets it, given nothing) until the end of its life.
class ScopedVariable {
public:
    ScopedVariable(const char *name, const std::optional<QByteArray> &value)
        : name_(name), old_(qgetenv(name)), wasSet_(qEnvironmentVariableIsSet(name))
    {
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    ~ScopedVariable()
    {
        if (wasSet_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }
    ScopedVariable(const ScopedVariable &) = delete;
    ScopedVariable &operator=(const ScopedVariable &) = delete;

private:
    const char *name_;
    QByteArray old_;
    bool wasSet_;
};

struct KeptCopyFolders {
    QTemporaryDir dir;
    QString stateHome = dir.filePath(QStringLiteral("state"));
    QString cacheHome = dir.filePath(QStringLiteral("cache"));
    QString runtimeHome = dir.filePath(QStringLiteral("runtime"));
    ScopedVariable state{"XDG_STATE_HOME", QFile::encodeName(stateHome)};
    ScopedVariable cache{"XDG_CACHE_HOME", QFile::encodeName(cacheHome)};
    ScopedVariable runtime{"XDG_RUNTIME_DIR", QFile::encodeName(runtimeHome)};

    [[nodiscard]] QString recoveryFolder() const { return stateHome + QStringLiteral("/veskarin"); }
    [[nodiscard]] QString cacheFolder() const { return cacheHome + QStringLiteral("/veskarin"); }
    [[nodiscard]] QString runtimeFolder() const { return runtimeHome + QStringLiteral("/veskarin"); }

    // The files in one of the folders, by name.
    [[nodiscard]] static QStringList filesIn(const QString &folder)
    {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }
    // Every file kept in any of them, by path.
    [[nodiscard]] QStringList files() const
    {
        QStringList paths;
        for (const QString &folder : {recoveryFolder(), cacheFolder(), runtimeFolder()}) {
            for (const QString &name : filesIn(folder))
                paths.append(folder + QLatin1Char('/') + name);
        }
        return paths;
    }

    // A base folder (stateHome, cacheHome, runtimeHome) made impossible to
    // write into, for the superuser too: it is an ordinary file. False when
    // that could not be made.
    [[nodiscard]] static bool block(const QString &home)
    {
        QFile blocker(home);
        return blocker.open(QIODevice::WriteOnly) && blocker.write("not a folder") > 0;
    }
};

} // namespace testing
