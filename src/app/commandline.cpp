// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/commandline.h"

#include "app/language.h"
#include "system/filenames.h"
#include "system/files.h"

#include <QCommandLineParser>
#include <QDir>

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace app {

namespace {

// A path the file list can open: a folder that can be listed and entered,
// or an ordinary file that can be read.
enum class PathKind { Missing, Unreadable, Folder, File };

// Sorts a path by what stat finds, which follows symbolic links, so a link counts as its target.
// EACCES means that a folder on the way may not be searched, and the path is then Unreadable; any
// other failure, such as ENOENT, counts as Missing.
PathKind kindOf(const QString &path)
{
    const QByteArray bytes = sys::encodeFileName(path);
    struct stat status {};
    if (::stat(bytes.constData(), &status) != 0)
        return errno == EACCES ? PathKind::Unreadable : PathKind::Missing;
    if (S_ISDIR(status.st_mode))
        return ::access(bytes.constData(), R_OK | X_OK) == 0 ? PathKind::Folder : PathKind::Unreadable;
    if (S_ISREG(status.st_mode) && ::access(bytes.constData(), R_OK) == 0)
        return PathKind::File;
    // Reached by ordinary files without read permission, and by pipes, sockets and devices, which
    // are not opened even when they could be read.
    return PathKind::Unreadable;
}

// Works on the text alone, without asking the disk: "../b.png" from "/home/a" gives "/home/b.png".
// Cleaning also drops doubled and trailing slashes, which startPlaceFor needs when it cuts at the
// last slash.
QString absolutePath(const QString &path, const QString &currentFolder)
{
    if (path.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(path);
    return QDir::cleanPath(currentFolder + QLatin1Char('/') + path);
}

// A place with neither folder nor file, just the message. The format must hold a %1 for the path.
StartPlace problemOnly(const QString &format, const QString &path)
{
    return {QString(), QString(), format.arg(sys::displayPath(path))};
}

// The options QApplication takes out of the command line itself (those of
// QGuiApplication and QApplication, and the X11 platform's), by name without
// their dashes. Anything else is refused before Qt starts, so that an unknown
// option is said even where no display can be opened.
bool isToolkitOption(const QString &name)
{
    static const QStringList names{
        QStringLiteral("platform"),
        QStringLiteral("platformpluginpath"),
        QStringLiteral("platformtheme"),
        QStringLiteral("plugin"),
        QStringLiteral("qmljsdebugger"),
        QStringLiteral("qwindowgeometry"),
        QStringLiteral("qwindowicon"),
        QStringLiteral("qwindowtitle"),
        QStringLiteral("reverse"),
        QStringLiteral("session"),
        QStringLiteral("style"),
        QStringLiteral("stylesheet"),
        QStringLiteral("widgetcount"),
        QStringLiteral("display"),
        QStringLiteral("geometry"),
        QStringLiteral("title"),
        QStringLiteral("icon"),
        QStringLiteral("name"),
        QStringLiteral("nograb"),
        QStringLiteral("dograb"),
        QStringLiteral("sync"),
        QStringLiteral("visual"),
        QStringLiteral("ncols"),
        QStringLiteral("cmap"),
        QStringLiteral("fontengine"),
        QStringLiteral("testability"),
        QStringLiteral("dialogs"),
        QStringLiteral("nocrashhandler"),
        QStringLiteral("qdevicepixelratio"),
    };
    return names.contains(name);
}

} // namespace

// The program's own name stays in as the first entry, because QCommandLineParser::parse skips that
// entry and would otherwise lose a real argument.
QStringList decodedArguments(int argc, const char *const *argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << sys::decodeFileName(QByteArrayView(argv[i]));
    return arguments;
}

// Uses parse(), which leaves errors to be looked up, where process() would print and exit by
// itself. Help wins over version, and both win over an unknown option.
CommandLine parseCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    parser.addOption(help);
    parser.addOption(version);
    parser.addPositionalArgument(QStringLiteral("path"), QString());
    // A word after one dash is one option: Qt's own (-reverse, -stylesheet)
    // must not read as -v or -h. "--" ends the options, so that a file named
    // "-v" can still be given.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    (void)parser.parse(arguments);
    CommandLine line;
    if (parser.isSet(help))
        line.action = CommandLine::Action::PrintHelp;
    else if (parser.isSet(version))
        line.action = CommandLine::Action::PrintVersion;
    else if (!parser.unknownOptionNames().isEmpty()) {
        line.action = CommandLine::Action::RefuseOption;
        const QString name = parser.unknownOptionNames().constFirst();
        const QString singleDash = QLatin1Char('-') + name;
        // The parser gives names without dashes, so the spelling is looked up in the arguments:
        // for "foo", a typed "-foo" is found and kept, else "--foo" is reported.
        line.unknownOption = arguments.contains(singleDash) ? singleDash : QLatin1Char('-') + singleDash;
    }
    // Goes through all the unknown names, not just the reported one: with -style and --foo
    // together, "foo" turns the flag false and it stays false.
    for (const QString &name : parser.unknownOptionNames())
        line.onlyToolkitOptionsUnknown = line.onlyToolkitOptionsUnknown && isToolkitOption(name);
    // Further positional arguments are ignored; with none, value(0) gives an empty string, which
    // startPlaceFor takes as no path.
    line.path = parser.positionalArguments().value(0);
    return line;
}

QString versionText()
{
    return QStringLiteral("veskarin %1\n").arg(QStringLiteral(VESKARIN_VERSION));
}

// A value is the exit code to end with; nullopt means that the start should go on. Unknown options
// that are all the toolkit's pass through, since QApplication has yet to take them out.
std::optional<int> answerWithoutWindow(const QStringList &arguments, const Translations &translations)
{
    const CommandLine line = parseCommandLine(arguments);
    if (line.action == CommandLine::Action::RefuseOption && !line.onlyToolkitOptionsUnknown)
        return refuseUnknownOption(line, translations);
    if (line.action != CommandLine::Action::PrintHelp && line.action != CommandLine::Action::PrintVersion)
        return std::nullopt;
    const QByteArray text =
        (line.action == CommandLine::Action::PrintHelp ? translations.translated(HelpText) : versionText()).toUtf8();
    std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    // Output is buffered, so a failed write, to a full disk for example, may show only at the
    // flush; it then gives exit code 1.
    return std::fflush(stdout) == 0 ? 0 : 1;
}

// Looks at the action alone and not at onlyToolkitOptionsUnknown, so here a toolkit option left on
// the line is refused as well. answerWithoutWindow tests that flag before calling.
std::optional<int> refuseUnknownOption(const CommandLine &commandLine, const Translations &translations)
{
    if (commandLine.action != CommandLine::Action::RefuseOption)
        return std::nullopt;
    const QByteArray text = translations.translated(UnknownOptionFormat).arg(commandLine.unknownOption).toUtf8();
    std::fwrite(text.constData(), 1, size_t(text.size()), stderr);
    return 2;
}

PlaceMessages commandLineMessages()
{
    return {PathNotFoundFormat, PathUnreadableFormat, PathNotFoundFormat};
}

// Turns the path into a folder and a file name, or into a message when it can't be opened. An
// empty path gives an empty place without a message. Messages show the path as it was given, not
// its absolute form.
StartPlace startPlaceFor(const QString &path, const QString &currentFolder, const PlaceMessages &messages)
{
    if (path.isEmpty())
        return {};
    const QString absolute = absolutePath(path, currentFolder);
    switch (kindOf(absolute)) {
    case PathKind::Missing:
        return problemOnly(messages.notFound, path);
    case PathKind::Unreadable:
        return problemOnly(messages.unreadable, path);
    case PathKind::Folder:
        return {absolute, QString(), QString()};
    case PathKind::File:
        break;
    }
    const qsizetype slash = absolute.lastIndexOf(QLatin1Char('/'));
    // "/home/a/x.png" has its last slash at 7, giving "/home/a" and "x.png". For "/x.png" the
    // slash is at 0 and left(0) would be empty, which elsewhere means no folder, so the root is
    // written out.
    return {slash == 0 ? QStringLiteral("/") : absolute.left(slash), absolute.mid(slash + 1), QString()};
}

StartPlace enterStartFolder(StartPlace place)
{
    // An empty folder has nothing to enter, and any message in the place is passed on. Success
    // changes the current folder of the whole process, so relative paths have to be resolved
    // before this call.
    if (place.folder.isEmpty() || ::chdir(sys::encodeFileName(place.folder).constData()) == 0)
        return place;
    return problemOnly(PathUnreadableFormat, place.folder);
}

} // namespace app
