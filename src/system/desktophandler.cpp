// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "system/desktophandler.h"

#include "system/filenames.h"
#include "system/files.h"
#include "system/spawner.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QPromise>
#include <QStandardPaths>

#include <system_error>
#include <thread>
#include <unistd.h>

namespace sys {

namespace {

// The desktop's tools are small programs that answer at once; one that takes
// longer than this is taken for one that will not answer.
constexpr int QueryTimeoutMs = 5000;
// An opener that finds nothing to start gives up within this; one that has
// started the application (or runs it in its own place) is still running.
constexpr int VerdictWaitMs = 1000;
// Enough of the file's start for every content rule of the type database.
constexpr qint64 TypeSampleBytes = 16 * 1024;

const QString QueryTool = QStringLiteral("xdg-mime");
const QString OpenTool = QStringLiteral("xdg-open");
// The type every file is; what handles it handles anything, so it says
// nothing about this file.
const QString AnyFile = QStringLiteral("application/octet-stream");

using TypesToAsk = std::optional<QStringList>;

// The file's type by its name and first bytes, read as every file of the
// user's is read: nothing when it is no ordinary file that can be read.
std::optional<QMimeType> fileTypeOf(const QString &path)
{
    const int fd = openForReading(path);
    QFile file;
    if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (fd >= 0)
            ::close(fd);
        return std::nullopt;
    }
    const QByteArray head = file.read(TypeSampleBytes);
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return QMimeDatabase().mimeTypeForFileNameAndData(QFileInfo(path).fileName(), head);
}

// The type itself first, then the types it is a kind of (a handler of
// text/plain also reads a C source), as the desktop's opener falls back.
TypesToAsk typesToAskOf(const QString &path)
{
    const std::optional<QMimeType> type = fileTypeOf(path);
    if (!type || !type->isValid())
        return std::nullopt;
    QStringList types{type->name()};
    types += type->allAncestors();
    types.removeAll(AnyFile);
    return types;
}

// The file is read on a thread of its own, which nothing waits for: a file
// system that does not answer holds that thread, never the window.
QFuture<TypesToAsk> readTypesAside(const QString &path)
{
    QPromise<TypesToAsk> promise;
    QFuture<TypesToAsk> future = promise.future();
    promise.start();
    try {
        std::thread([promise = std::move(promise), path]() mutable {
            promise.addResult(typesToAskOf(path));
            promise.finish();
        }).detach();
    } catch (const std::system_error &) {
        // No thread to spare: the future ends without a result, as for a file that cannot be read.
    }
    return future;
}

// The query answers with the name of the type's default application's desktop entry.
bool namesAnApplication(const ChildProcess &query)
{
    const QByteArray answer = query.output().trimmed();
    return query.succeeded() && answer.endsWith(".desktop") && !answer.contains('\n');
}

} // namespace

DesktopHandOver::DesktopHandOver(const QString &absolutePath, QObject *parent) : QObject(parent), path_(absolutePath)
{
    deadline_.setSingleShot(true);
    connect(&deadline_, &QTimer::timeout, this, &DesktopHandOver::timeIsUp);
    connect(&typeReading_, &QFutureWatcherBase::finished, this, [this] {
        const QFuture<TypesToAsk> read = typeReading_.future();
        askAbout(read.resultCount() > 0 ? read.result() : std::nullopt);
    });
    typeReading_.setFuture(readTypesAside(path_));
}

DesktopHandOver::~DesktopHandOver()
{
    letGoOfTool();
}

void DesktopHandOver::askAbout(const std::optional<QStringList> &types)
{
    queryTool_ = QStandardPaths::findExecutable(QueryTool);
    openTool_ = QStandardPaths::findExecutable(OpenTool);
    if (!types || queryTool_.isEmpty() || openTool_.isEmpty()) {
        finish(false);
        return;
    }
    step_ = Step::Asking;
    typesToAsk_ = *types;
    askNextType();
}

void DesktopHandOver::askNextType()
{
    if (typesToAsk_.isEmpty()) {
        finish(false);
        return;
    }
    SpawnRequest query;
    query.program = QFile::encodeName(queryTool_);
    query.arguments = {"query", "default", typesToAsk_.takeFirst().toUtf8()};
    query.captureOutput = true;
    query.quietErrors = true;
    try {
        running_ = ChildProcess::start(query, this);
    } catch (const SpawnError &) {
        finish(false);
        return;
    }
    connect(running_, &ChildProcess::ended, this, &DesktopHandOver::queryEnded);
    deadline_.start(QueryTimeoutMs);
}

void DesktopHandOver::queryEnded()
{
    deadline_.stop();
    const bool named = namesAnApplication(*running_);
    letGoOfTool();
    if (named)
        startOpener();
    else
        askNextType();
}

void DesktopHandOver::startOpener()
{
    // The URL is made from the name's own bytes, which need not be UTF-8, and
    // holds nothing but URL characters: the opener, itself a shell script,
    // never sees the name as it is.
    SpawnRequest opener;
    opener.program = QFile::encodeName(openTool_);
    opener.arguments = {"file://" + encodeFileName(path_).toPercentEncoding("/")};
    try {
        running_ = ChildProcess::start(opener, this);
    } catch (const SpawnError &) {
        finish(false);
        return;
    }
    step_ = Step::Opening;
    connect(running_, &ChildProcess::ended, this, &DesktopHandOver::openerEnded);
    deadline_.start(VerdictWaitMs);
}

void DesktopHandOver::openerEnded()
{
    finish(running_->succeeded());
}

void DesktopHandOver::timeIsUp()
{
    if (step_ == Step::Asking) {
        // A query that does not answer says no for its type.
        letGoOfTool();
        askNextType();
    } else if (step_ == Step::Opening) {
        // Still running: it has started the application, or is it.
        finish(true);
    }
}

void DesktopHandOver::letGoOfTool()
{
    if (!running_)
        return;
    disconnect(running_, nullptr, this, nullptr);
    if (step_ == Step::Asking)
        running_->kill();
    // Perhaps inside its own signal; the spawner reaps it either way.
    running_->deleteLater();
    running_ = nullptr;
}

void DesktopHandOver::finish(bool handedOver)
{
    deadline_.stop();
    letGoOfTool();
    step_ = Step::Done;
    emit finished(handedOver);
}

} // namespace sys
