// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "system/uitext.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace state {
struct Context;
}

namespace app {

class Translations;

inline constexpr sys::UiText HelpText = VESKARIN_UI_TEXT(
    "app::CommandLine", "用法: veskarin [目录|文件]\n"
                        "      veskarin --help | --version\n"
                        "\n"
                        "简体中文界面的文件浏览器,看图和看文本\n"
                        "\n"
                        "参数:\n"
                        "  目录           从这个目录开始,不从当前目录开始;驱动器列表显示它所在的卷\n"
                        "  文件           从文件所在的目录开始,选中这个文件,并像在文件列表里点中它一样打开它\n"
                        "                 给出几个路径时只用第一个;路径不存在或者不能读时,程序先说明,再从当前目录开始\n"
                        "\n"
                        "选项:\n"
                        "  -h, --help     显示命令行的说明,然后退出\n"
                        "  -v, --version  显示版本,然后退出\n");
// After the program's name, for an option it does not know.
inline constexpr sys::UiText UnknownOptionFormat =
    VESKARIN_UI_TEXT("app::CommandLine", "veskarin: 未知的选项: %1\n用 veskarin --help 查看用法\n");
// Shown in a message box once the main window is up.
inline constexpr sys::UiText PathNotFoundFormat = VESKARIN_UI_TEXT("app::CommandLine", "找不到%1,从当前目录开始!");
inline constexpr sys::UiText PathUnreadableFormat = VESKARIN_UI_TEXT("app::CommandLine", "无法读取%1,从当前目录开始!");

// What the command line asks for. Arguments are decoded from their bytes by
// the lossless name codec, so that a path that is no UTF-8 stays the path.
struct CommandLine {
    enum class Action { Start, PrintHelp, PrintVersion, RefuseOption };
    Action action = Action::Start;
    // The first path given; "" for none.
    QString path;
    // For RefuseOption: the first option not known, as given.
    QString unknownOption;
    // Whether every option not known is one that Qt takes itself (-style,
    // -platform, ...), which only Qt can judge once it has started.
    bool onlyToolkitOptionsUnknown = true;
};

[[nodiscard]] QStringList decodedArguments(int argc, const char *const *argv);
// `arguments` begins with the program's own name.
[[nodiscard]] CommandLine parseCommandLine(const QStringList &arguments);
// "veskarin 1.0.0" and a line break.
[[nodiscard]] QString versionText();

// For --help and --version: prints the text and gives the exit status (0);
// for an option that is neither the program's nor Qt's: says so and gives 2;
// nothing for a command line that starts the program. Options that only Qt
// knows are left for after Qt has taken its own out.
// Said in the translations' language.
[[nodiscard]] std::optional<int> answerWithoutWindow(const QStringList &arguments, const Translations &translations);
// For an option neither Qt nor the program knows: says so on the error
// output and gives the exit status (2).
[[nodiscard]] std::optional<int> refuseUnknownOption(const CommandLine &commandLine, const Translations &translations);

// Where the program starts for the path given: the folder to enter (empty:
// the current one), the file in it to open once the window is up (empty:
// none), and what to tell first (empty: nothing). Relative paths are taken
// from `currentFolder`.
struct StartPlace {
    QString folder;
    QString fileName;
    QString problem;
};
// What is said of a path that cannot be shown, the path or name for %1:
// one that does not exist, one that cannot be read, and a file the file list
// does not show once its folder is there. The command line's say that the
// program starts in the current folder; a path dropped on the main window
// has words of its own.
struct PlaceMessages {
    QString notFound;
    QString unreadable;
    QString notInFileList;
};
[[nodiscard]] PlaceMessages commandLineMessages();
[[nodiscard]] StartPlace startPlaceFor(const QString &path, const QString &currentFolder,
                                       const PlaceMessages &messages = commandLineMessages());

// Makes the place's folder the current one, by its own bytes; a folder that
// cannot be entered leaves the current folder and becomes the place's problem.
[[nodiscard]] StartPlace enterStartFolder(StartPlace place);

// Once the main window is up: says what went wrong with the path, or opens
// the file through the file list, exactly as a click on it would (selecting
// it raises the list's Click).
void openStartPlace(state::Context &context, const StartPlace &place,
                    const PlaceMessages &messages = commandLineMessages());

} // namespace app
