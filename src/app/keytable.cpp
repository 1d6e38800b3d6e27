// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/keytable.h"

#include <QtGlobal>

namespace app {

namespace {

const KeyRow Rows[] = {
    {QT_TRANSLATE_NOOP("app::HelpWindow", "F1"), QT_TRANSLATE_NOOP("app::HelpWindow", "程序的任何窗口"),
     QT_TRANSLATE_NOOP("app::HelpWindow", "打开这个帮助窗口，或者把它放到最前面；Esc关闭它"), "F1",
     "any window of the program", "opens the help window, or brings it to the front; Esc closes it"},
    {QT_TRANSLATE_NOOP("app::HelpWindow", "回车或F11"), QT_TRANSLATE_NOOP("app::HelpWindow", "图片框有焦点时"),
     QT_TRANSLATE_NOOP("app::HelpWindow", "全屏显示图片，和按鼠标右键一样；Esc或者在图片上点一下关闭全屏显示"),
     "Enter or F11", "the picture pane, when it has the focus",
     "shows the picture full screen, as the right button does; Esc or a click on the picture closes the view"},
    {QT_TRANSLATE_NOOP("app::HelpWindow", "Ctrl+C"), QT_TRANSLATE_NOOP("app::HelpWindow", "图片框有焦点时"),
     QT_TRANSLATE_NOOP("app::HelpWindow",
                       "复制图片，和双击一样（文件没有打开、图片隐藏着的时候，既不复制也不全屏显示，只响一声）"),
     "Ctrl+C", "the picture pane, when it has the focus",
     "copies the picture, as a double-click does (a picture left hidden by a file that did not load is neither "
     "copied nor shown: the keys beep)"},
    {QT_TRANSLATE_NOOP("app::HelpWindow", "+（或=）和-"),
     QT_TRANSLATE_NOOP("app::HelpWindow", "图片框有焦点或者鼠标在图片框上时"),
     QT_TRANSLATE_NOOP(
         "app::HelpWindow",
         "以图片框的中心为准放大或缩小一级（1.25倍），最小到适合图片框的大小（图片本来就放得下时是原始大小），"
         "最大到原始大小的32倍；文件不会改变"),
     "+ (or =) and -", "the picture pane, when it has the focus or the pointer is over it",
     "zoom the view in or out a step (1.25 times) about the pane's centre, between the size that fits the pane "
     "(the picture's own size when it fits already) and 32 times its own size; the file is never changed"},
    {QT_TRANSLATE_NOOP("app::HelpWindow", "Ctrl+滚轮"), QT_TRANSLATE_NOOP("app::HelpWindow", "鼠标在图片框上时"),
     QT_TRANSLATE_NOOP("app::HelpWindow", "以鼠标的位置为准，滚一格放大或缩小一级（只用滚轮时照旧滚动图片）"),
     "Ctrl + the wheel", "over the picture pane",
     "zooms in or out a step a notch about the pointer (the wheel alone pans, as before)"},
    {QT_TRANSLATE_NOOP("app::HelpWindow", "1"),
     QT_TRANSLATE_NOOP("app::HelpWindow", "图片框有焦点或者鼠标在图片框上时"),
     QT_TRANSLATE_NOOP("app::HelpWindow", "按原始大小显示图片"), "1",
     "the picture pane, when it has the focus or the pointer is over it", "shows the picture at its own size"},
    {QT_TRANSLATE_NOOP("app::HelpWindow", "0"),
     QT_TRANSLATE_NOOP("app::HelpWindow", "图片框有焦点或者鼠标在图片框上时"),
     QT_TRANSLATE_NOOP("app::HelpWindow", "按“看图设置”显示图片（适合图片框，或者原始大小）"), "0",
     "the picture pane, when it has the focus or the pointer is over it",
     "shows the picture as \"看图设置\" places it (fitted, or at its own size)"},
    {QT_TRANSLATE_NOOP("app::HelpWindow", "R、Shift+R"),
     QT_TRANSLATE_NOOP("app::HelpWindow", "图片框有焦点或者鼠标在图片框上时"),
     QT_TRANSLATE_NOOP("app::HelpWindow", "把显示的图片顺时针或者逆时针转90度；适合图片框的图片转了以后仍然适合"),
     "R, Shift+R", "the picture pane, when it has the focus or the pointer is over it",
     "turn the view a quarter clockwise, or the other way; a fitted picture stays fitted"},
    {QT_TRANSLATE_NOOP("app::HelpWindow", "F9"), QT_TRANSLATE_NOOP("app::HelpWindow", "主窗口的任何地方"),
     QT_TRANSLATE_NOOP("app::HelpWindow", "开始或者停止自动看图，和点“自动看图”一样"), "F9",
     "anywhere in the main window", "starts or stops the slideshow, as a click on \"自动看图\" does"},
    {QT_TRANSLATE_NOOP("app::HelpWindow", "F5"), QT_TRANSLATE_NOOP("app::HelpWindow", "主窗口的任何地方"),
     QT_TRANSLATE_NOOP("app::HelpWindow", "重新读取驱动器、目录和文件列表（没有响应的目录会说明）"), "F5",
     "anywhere in the main window",
     "reads the drive, folder and file lists again (a folder that does not answer says so)"},
    {QT_TRANSLATE_NOOP("app::HelpWindow", "回车"), QT_TRANSLATE_NOOP("app::HelpWindow", "目录列表"),
     QT_TRANSLATE_NOOP("app::HelpWindow", "打开目录"), "Enter", "the folder list", "opens the folder"},
    {QT_TRANSLATE_NOOP("app::HelpWindow", "方向键、Home、End、Page Up/Down、文件名开头的字母"),
     QT_TRANSLATE_NOOP("app::HelpWindow", "文件列表"),
     QT_TRANSLATE_NOOP("app::HelpWindow", "打开它们选中的文件，和点一下一样"),
     "arrow keys, Home, End, Page Up/Down, a name's first letters", "the file list",
     "open the file they select, as a click does"},
    {QT_TRANSLATE_NOOP("app::HelpWindow", "Ctrl+F"), QT_TRANSLATE_NOOP("app::HelpWindow", "查看文件窗口"),
     QT_TRANSLATE_NOOP("app::HelpWindow",
                       "在查看文件窗口上打开“查找”窗口，选中的文字放在“查找内容”里；“区分大小写”分开大写和小写，"
                       "“向上查找”往回找；Esc关闭它"),
     "Ctrl+F", "the text viewer",
     "opens the find window \"查找\" over the viewer, with the selected word in \"查找内容\"; \"区分大小写\" "
     "matches case, \"向上查找\" searches backwards; Esc closes it"},
    {QT_TRANSLATE_NOOP("app::HelpWindow", "回车或F3、Shift+F3"),
     QT_TRANSLATE_NOOP("app::HelpWindow", "“查找”窗口；F3和Shift+F3在查看文件窗口里也可以用"),
     QT_TRANSLATE_NOOP(
         "app::HelpWindow",
         "按“查找”窗口的设置选中下一个找到的地方，或者反方向的那一个，并且滚动到它那里；到了末尾（或开头）就从另一头"
         "接着找，并且说明（“已到文件末尾,从头继续查找”）；还在读入的文本先找已经读入的部分，再随着读入接着找"
         "（从开头向上找时，等全文读完才显示最后一个找到的地方），窗口一直可以操作"),
     "Enter or F3, Shift+F3", "the find window; F3 and Shift+F3 also in the text viewer",
     "select the next match the way the find window says, or the one the other way, and scroll it into view; at "
     "the end (or start) the search goes on from the other end and says so (\"已到文件末尾,从头继续查找\"); a "
     "text still coming in is searched as far as it has come, then on as it comes (backwards from the start, the "
     "last match is shown once the whole text has come), while the window goes on answering"},
    {QT_TRANSLATE_NOOP("app::HelpWindow", "Ctrl+S、Ctrl+O"), QT_TRANSLATE_NOOP("app::HelpWindow", "查看文件窗口"),
     QT_TRANSLATE_NOOP("app::HelpWindow", "保存和打开文件，和“保存文件”、“打开文件”一样，问同样的问题"),
     "Ctrl+S, Ctrl+O", "the text viewer",
     "save and open, as \"保存文件\" and \"打开文件\" do, with the same questions"},
    {QT_TRANSLATE_NOOP("app::HelpWindow", "Ctrl+End、Ctrl+Shift+End"),
     QT_TRANSLATE_NOOP("app::HelpWindow", "查看文件窗口"),
     QT_TRANSLATE_NOOP(
         "app::HelpWindow",
         "到文本的末尾（或者选中到末尾）；大文件还在读入时，光标随着读入一直留在末尾，直到移动光标或者滚动"),
     "Ctrl+End, Ctrl+Shift+End", "the text viewer",
     "go (or select) to the end of the text; while a large file is still coming in, the cursor stays at its end as "
     "the rest arrives, until it or the view is moved"},
    {QT_TRANSLATE_NOOP("app::HelpWindow", "Ctrl+C、Ctrl+X、Ctrl+V"),
     QT_TRANSLATE_NOOP("app::HelpWindow", "查看文件窗口"),
     QT_TRANSLATE_NOOP(
         "app::HelpWindow",
         "复制、剪切和粘贴（还有拖动）都按文件里的样子带上文字：分成几段显示的很长的一行，复制出来还是一行，"
         "粘贴进来的很长的一行又分成几段显示"),
     "Ctrl+C, Ctrl+X, Ctrl+V", "the text viewer",
     "copy, cut and paste (and dragging) carry the text as the file has it: a very long line, which the viewer "
     "shows in parts, is copied as one line, and a long pasted line is shown in parts again"},
    {QT_TRANSLATE_NOOP("app::HelpWindow", "Ctrl+=（或Ctrl++）、Ctrl+-、Ctrl+滚轮"),
     QT_TRANSLATE_NOOP("app::HelpWindow", "查看文件窗口"),
     QT_TRANSLATE_NOOP("app::HelpWindow",
                       "放大或者缩小文字，从6磅到72磅，到程序结束都保持；Ctrl+0回到宋体12磅；这些都不算修改"),
     "Ctrl+= (or Ctrl++), Ctrl+-, Ctrl + the wheel", "the text viewer",
     "larger and smaller text, from 6 to 72 points, kept until the program ends; Ctrl+0 goes back to 宋体 12 pt; "
     "none of it is an edit"},
};

} // namespace

std::span<const KeyRow> keyTable()
{
    return Rows;
}

} // namespace app
