// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/keytable.h"

namespace app {

namespace {

const KeyRow Rows[] = {
    {VESKARIN_UI_TEXT("app::HelpWindow", "F1"), VESKARIN_UI_TEXT("app::HelpWindow", "程序的任何窗口"),
     VESKARIN_UI_TEXT("app::HelpWindow", "打开这个帮助窗口，或者把它放到最前面；Esc关闭它")},
    {VESKARIN_UI_TEXT("app::HelpWindow", "回车或F11"), VESKARIN_UI_TEXT("app::HelpWindow", "图片框有焦点时"),
     VESKARIN_UI_TEXT("app::HelpWindow", "全屏显示图片，和按鼠标右键一样；Esc或者在图片上点一下关闭全屏显示")},
    {VESKARIN_UI_TEXT("app::HelpWindow", "Ctrl+C"), VESKARIN_UI_TEXT("app::HelpWindow", "图片框有焦点时"),
     VESKARIN_UI_TEXT("app::HelpWindow",
                      "复制图片，和双击一样（文件没有打开、图片隐藏着的时候，既不复制也不全屏显示，只响一声）")},
    {VESKARIN_UI_TEXT("app::HelpWindow", "+（或=）和-"),
     VESKARIN_UI_TEXT("app::HelpWindow", "图片框有焦点或者鼠标在图片框上时"),
     VESKARIN_UI_TEXT(
         "app::HelpWindow",
         "以图片框的中心为准放大或缩小一级（1.25倍），最小到适合图片框的大小（图片本来就放得下时是原始大小），"
         "最大到原始大小的32倍；文件不会改变")},
    {VESKARIN_UI_TEXT("app::HelpWindow", "Ctrl+滚轮"), VESKARIN_UI_TEXT("app::HelpWindow", "鼠标在图片框上时"),
     VESKARIN_UI_TEXT("app::HelpWindow", "以鼠标的位置为准，滚一格放大或缩小一级（只用滚轮时照旧滚动图片）")},
    {VESKARIN_UI_TEXT("app::HelpWindow", "1"), VESKARIN_UI_TEXT("app::HelpWindow", "图片框有焦点或者鼠标在图片框上时"),
     VESKARIN_UI_TEXT("app::HelpWindow", "按原始大小显示图片")},
    {VESKARIN_UI_TEXT("app::HelpWindow", "0"), VESKARIN_UI_TEXT("app::HelpWindow", "图片框有焦点或者鼠标在图片框上时"),
     VESKARIN_UI_TEXT("app::HelpWindow", "按“看图设置”显示图片（适合图片框，或者原始大小）")},
    {VESKARIN_UI_TEXT("app::HelpWindow", "R、Shift+R"),
     VESKARIN_UI_TEXT("app::HelpWindow", "图片框有焦点或者鼠标在图片框上时"),
     VESKARIN_UI_TEXT("app::HelpWindow", "把显示的图片顺时针或者逆时针转90度；适合图片框的图片转了以后仍然适合")},
    {VESKARIN_UI_TEXT("app::HelpWindow", "F9"), VESKARIN_UI_TEXT("app::HelpWindow", "主窗口的任何地方"),
     VESKARIN_UI_TEXT("app::HelpWindow", "开始或者停止自动看图，和点“自动看图”一样")},
    {VESKARIN_UI_TEXT("app::HelpWindow", "F5"), VESKARIN_UI_TEXT("app::HelpWindow", "主窗口的任何地方"),
     VESKARIN_UI_TEXT("app::HelpWindow", "重新读取驱动器、目录和文件列表（没有响应的目录会说明）")},
    {VESKARIN_UI_TEXT("app::HelpWindow", "回车"), VESKARIN_UI_TEXT("app::HelpWindow", "目录列表"),
     VESKARIN_UI_TEXT("app::HelpWindow", "打开目录")},
    {VESKARIN_UI_TEXT("app::HelpWindow", "方向键、Home、End、Page Up/Down、文件名开头的字母"),
     VESKARIN_UI_TEXT("app::HelpWindow", "文件列表"),
     VESKARIN_UI_TEXT("app::HelpWindow", "打开它们选中的文件，和点一下一样")},
    {VESKARIN_UI_TEXT("app::HelpWindow", "Ctrl+F"), VESKARIN_UI_TEXT("app::HelpWindow", "查看文件窗口"),
     VESKARIN_UI_TEXT("app::HelpWindow", "在查看文件窗口上打开“查找”窗口，选中的文字放在“查找内容”里；“区分大小写”分开"
                                         "大写和小写，“向上查找”往回找；Esc关闭它")},
    {VESKARIN_UI_TEXT("app::HelpWindow", "回车或F3、Shift+F3"),
     VESKARIN_UI_TEXT("app::HelpWindow", "“查找”窗口；F3和Shift+F3在查看文件窗口里也可以用"),
     VESKARIN_UI_TEXT("app::HelpWindow", "按“查找”窗口的设置选中下一个找到的地方，或者反方向的那一个，并且滚动到它那里"
                                         "；到了末尾（或开头）就从另一头接着找，并且说明（“已到文件末尾,"
                                         "从头继续查找”）；还在读入的文本先找已经读入的部分，再随着读入接着找（从开头向"
                                         "上找时，等全文读完才显示最后一个找到的地方），窗口一直可以操作")},
    {VESKARIN_UI_TEXT("app::HelpWindow", "Ctrl+S、Ctrl+O"), VESKARIN_UI_TEXT("app::HelpWindow", "查看文件窗口"),
     VESKARIN_UI_TEXT("app::HelpWindow", "保存和打开文件，和“保存文件”、“打开文件”一样，问同样的问题")},
    {VESKARIN_UI_TEXT("app::HelpWindow", "Ctrl+End、Ctrl+Shift+End"),
     VESKARIN_UI_TEXT("app::HelpWindow", "查看文件窗口"),
     VESKARIN_UI_TEXT(
         "app::HelpWindow",
         "到文本的末尾（或者选中到末尾）；大文件还在读入时，光标随着读入一直留在末尾，直到移动光标或者滚动")},
    {VESKARIN_UI_TEXT("app::HelpWindow", "Ctrl+C、Ctrl+X、Ctrl+V"), VESKARIN_UI_TEXT("app::HelpWindow", "查看文件窗口"),
     VESKARIN_UI_TEXT("app::HelpWindow", "复制、剪切和粘贴（还有拖动）都按文件里的样子带上文字：分成几段显示的很长的一"
                                         "行，复制出来还是一行，粘贴进来的很长的一行又分成几段显示")},
    {VESKARIN_UI_TEXT("app::HelpWindow", "Ctrl+=（或Ctrl++）、Ctrl+-、Ctrl+滚轮"),
     VESKARIN_UI_TEXT("app::HelpWindow", "查看文件窗口"),
     VESKARIN_UI_TEXT("app::HelpWindow",
                      "放大或者缩小文字，从6磅到72磅，到程序结束都保持；Ctrl+0回到宋体12磅；这些都不算修改")},
};

} // namespace

std::span<const KeyRow> keyTable()
{
    return Rows;
}

} // namespace app
