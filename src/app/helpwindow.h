// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "system/uitext.h"
#include "widgets/windowcontrols.h"

#include <QString>
#include <QTextEdit>
#include <QWidget>

#include <vector>

namespace app {

// The help window's texts, translatable in the context "app::HelpWindow";
// the keys are in keytable.cpp.
inline constexpr sys::UiText HelpWindowTitle = VESKARIN_UI_TEXT("app::HelpWindow", "帮助");
inline constexpr sys::UiText HelpTextName = VESKARIN_UI_TEXT("app::HelpWindow", "帮助内容");
inline constexpr sys::UiText HelpTextDescription =
    VESKARIN_UI_TEXT("app::HelpWindow", "程序的用法、按键、图片格式、备份的位置、版本和许可证；Esc关闭帮助窗口");
// One paragraph a line.
inline constexpr sys::UiText AboutTheProgram = VESKARIN_UI_TEXT(
    "app::HelpWindow",
    "Veskarin是简体中文界面的文件浏览器。在主窗口右边的驱动器、目录和文件列表里找到文件，点一下就按它的类型打开它："
    "图片显示在左边的灰色图片框里，双击复制图片，按鼠标右键全屏显示；文本文件（.txt）在查看文件窗口里打开，可以编辑、"
    "查找、保存，也可以自动看书，“打开文件”还能显示RTF文档的文字；帮助文件交给桌面的帮助查看程序；程序先提醒再运行；"
    "不是图片的文件都交给查看文件窗口。文件是不是图片，看它的内容，不看它的名字。\n"
    "“自动看图”轮流显示当前目录里的图片，“查看剪贴板”显示剪贴板里的图片和文字，“选择文件格式”筛选文件列表，"
    "“看图设置”决定大图片是否缩小到适合图片框。别的程序在显示的目录里加上、删除或者改名的文件，列表里马上跟着变。\n"
    "把文件或目录拖到主窗口上，就像在命令行上给出它一样：列表进入它所在的目录，文件被选中，并且像点了它一样打开。"
    "把文件拖到查看文件窗口上，就像用“打开文件”选中它一样打开它；从别的程序拖来的文字照旧插入文本。");
inline constexpr sys::UiText KeysHeading = VESKARIN_UI_TEXT("app::HelpWindow", "按键");
// The keys, then where they work.
inline constexpr sys::UiText KeysWhereFormat = VESKARIN_UI_TEXT("app::HelpWindow", "%1（%2）");
inline constexpr sys::UiText FormatsHeading = VESKARIN_UI_TEXT("app::HelpWindow", "图片格式");
// One paragraph a line.
inline constexpr sys::UiText PictureFormats = VESKARIN_UI_TEXT(
    "app::HelpWindow", "JPEG\n"
                       "HEIC/HEIF、AVIF\n"
                       "JPEG XL（动画显示第一帧）\n"
                       "SVG\n"
                       "相机RAW（DNG、CR2、CR3、NEF、ARW、ORF、RW2、RAF等）：显示相机保存的最大的预览\n"
                       "PNG、GIF、BMP、ICO、TIFF、WebP、TGA、PBM/PGM/PPM、XBM/XPM等\n"
                       "是不是图片由文件的内容决定。每张图片都按文件里写的方向摆正。"
                       "声明大于16384 × 16384像素的图片，在解码之前就拒绝显示。");
inline constexpr sys::UiText RecoveryHeading = VESKARIN_UI_TEXT("app::HelpWindow", "未保存文字的备份");
// %1: the folder where the copies are kept on this machine.
inline constexpr sys::UiText RecoveryCopies = VESKARIN_UI_TEXT(
    "app::HelpWindow",
    "程序被kill（SIGTERM）、SIGHUP（终端关闭）或者Ctrl+C结束，或者注销时不能提问时，查看文件窗口里没有保存的文字保存在"
    "$XDG_STATE_HOME/veskarin/里（没有设置XDG_STATE_HOME时是~/.local/state/veskarin/；这里是%1），"
    "文件名是unsaved-日期-时间-进程号.txt，编码是UTF-8，旁边的.info文件写着原来的文件和它的编码。原来的文件保持原样。"
    "下次启动时程序说明文字在哪里，并且问是否打开。程序从不删除这些文件。");
inline constexpr sys::UiText VersionHeading = VESKARIN_UI_TEXT("app::HelpWindow", "版本和许可证");
// %1: the version. One paragraph a line.
inline constexpr sys::UiText VersionAndLicence =
    VESKARIN_UI_TEXT("app::HelpWindow", "版本：%1\n"
                                        "Veskarin是自由软件，按照GNU通用公共许可证第3版或者（由你选择）任何更高的版本"
                                        "（GPL-3.0-or-later）发布，不提供任何担保。");

// One paragraph of the help, and how it stands out.
struct HelpParagraph {
    enum class Kind { Title, Heading, Body, Keys, KeyAction };
    Kind kind;
    QString text;
};

// Everything the help window says, in its order.
[[nodiscard]] std::vector<HelpParagraph> helpParagraphs();

// The help window's one control: the help's text.
struct HelpWindowControls {
    explicit HelpWindowControls(QWidget *window) : helpContent(window) {}

    QTextEdit helpContent;
};

// The help window: what the program does, every key, the picture formats,
// where unsaved texts are kept, the version and the licence, as text to
// read, select and copy (headings and keys in bold, no links, nothing from
// outside). Esc closes it. One for the whole program, made on first use (F1
// anywhere, or a "帮助" button) and brought to the front when asked for again.
class HelpWindow : public QWidget, private HelpWindowControls {
    Q_OBJECT
public:
    HelpWindow();

    // Asked for while a dialog or message box waits for its answer, the
    // window comes up modal over it, where it can be read and closed: a
    // window that is not modal would stay locked behind the dialog.
    void setVisible(bool visible) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    using Controls = HelpWindowControls;
    friend struct ::testing::WindowControls;
    void designWindow();
    void writeHelp();
    void comeAboveModalWindow();
};

} // namespace app
