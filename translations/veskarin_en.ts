<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>app::CommandLine</name>
    <message>
        <source>用法: veskarin [目录|文件]
      veskarin --help | --version

简体中文界面的文件浏览器,看图和看文本

参数:
  目录           从这个目录开始,不从当前目录开始;驱动器列表显示它所在的卷
  文件           从文件所在的目录开始,选中这个文件,并像在文件列表里点中它一样打开它
                 给出几个路径时只用第一个;路径不存在或者不能读时,程序先说明,再从当前目录开始

选项:
  -h, --help     显示命令行的说明,然后退出
  -v, --version  显示版本,然后退出
</source>
        <translation>Usage: veskarin [FOLDER|FILE]
       veskarin --help | --version

A file browser that shows pictures and texts

Arguments:
  FOLDER         start in this folder instead of the current one; the drive list shows its volume
  FILE           start in the file&apos;s folder with the file selected, and open it as a click in the file list does
                 of several paths only the first counts; a path that does not exist or cannot be read
                 is said, and the program starts in the current folder

Options:
  -h, --help     show this help and exit
  -v, --version  show the version and exit
</translation>
    </message>
    <message>
        <source>veskarin: 未知的选项: %1
用 veskarin --help 查看用法
</source>
        <translation>veskarin: unknown option: %1
Try veskarin --help for the usage
</translation>
    </message>
    <message>
        <source>找不到%1,从当前目录开始!</source>
        <translation>Cannot find %1. Starting in the current folder.</translation>
    </message>
    <message>
        <source>无法读取%1,从当前目录开始!</source>
        <translation>Cannot read %1. Starting in the current folder.</translation>
    </message>
</context>
<context>
    <name>app::Ending</name>
    <message>
        <source>未保存的文字已保存在 %1</source>
        <translation>The unsaved text was kept in %1</translation>
    </message>
    <message>
        <source>无法保存未保存的文字: %1</source>
        <translation>Could not keep the unsaved text: %1</translation>
    </message>
</context>
<context>
    <name>app::HelpWindow</name>
    <message>
        <source>帮助</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>帮助内容</source>
        <translation>Help text</translation>
    </message>
    <message>
        <source>程序的用法、按键、图片格式、备份的位置、版本和许可证；Esc关闭帮助窗口</source>
        <translation>How to use the program, its keys, the picture formats, where unsaved texts are kept, the version and the licence; Esc closes the help</translation>
    </message>
    <message>
        <source>Veskarin是简体中文界面的文件浏览器。在主窗口右边的驱动器、目录和文件列表里找到文件，点一下就按它的类型打开它：图片显示在左边的灰色图片框里，双击复制图片，按鼠标右键全屏显示；文本文件（.txt）在查看文件窗口里打开，可以编辑、查找、保存，也可以自动看书，“打开文件”还能显示RTF文档的文字；帮助文件交给桌面的帮助查看程序；程序先提醒再运行；不是图片的文件都交给查看文件窗口。文件是不是图片，看它的内容，不看它的名字。
“自动看图”轮流显示当前目录里的图片，“查看剪贴板”显示剪贴板里的图片和文字，“选择文件格式”筛选文件列表，“看图设置”决定大图片是否缩小到适合图片框。别的程序在显示的目录里加上、删除或者改名的文件，列表里马上跟着变。
把文件或目录拖到主窗口上，就像在命令行上给出它一样：列表进入它所在的目录，文件被选中，并且像点了它一样打开。把文件拖到查看文件窗口上，就像用“打开文件”选中它一样打开它；从别的程序拖来的文字照旧插入文本。</source>
        <translation>Veskarin is a file browser. Find a file in the drive, folder and file lists on the right of the main window and click it to open it by its type: a picture shows in the grey picture pane on the left (a double-click copies it, the right button shows it full screen); a text file (.txt) opens in the text viewer, which edits, finds, saves and can scroll by itself, and whose &quot;Open file&quot; also shows the text of an RTF document; a help file goes to the desktop&apos;s help viewer; a program runs after a warning; any other file that is no picture opens in the text viewer. Whether a file is a picture is decided by its content, never by its name.
&quot;Slideshow&quot; shows the pictures of the current folder in turn, &quot;View clipboard&quot; shows the clipboard&apos;s picture and text, &quot;File filter&quot; filters the file list, and &quot;Picture settings&quot; decides whether large pictures are shrunk to fit the pane. Files that other programs add to the shown folder, remove or rename appear in the lists at once.
A file or folder dropped on the main window is shown as the command line shows it: the lists go to its folder, and a file is selected and opened as a click opens it. A file dropped on the text viewer opens as &quot;Open file&quot; opens a chosen one; text dragged from another program is inserted into the text as before.</translation>
    </message>
    <message>
        <source>按键</source>
        <translation>Keys</translation>
    </message>
    <message>
        <source>%1（%2）</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>图片格式</source>
        <translation>Picture formats</translation>
    </message>
    <message>
        <source>JPEG
HEIC/HEIF、AVIF
JPEG XL（动画显示第一帧）
SVG
相机RAW（DNG、CR2、CR3、NEF、ARW、ORF、RW2、RAF等）：显示相机保存的最大的预览
PNG、GIF、BMP、ICO、TIFF、WebP、TGA、PBM/PGM/PPM、XBM/XPM等
是不是图片由文件的内容决定。每张图片都按文件里写的方向摆正。声明大于16384 × 16384像素的图片，在解码之前就拒绝显示。</source>
        <translation>JPEG
HEIC/HEIF, AVIF
JPEG XL (an animation shows its first frame)
SVG
Camera RAW (DNG, CR2, CR3, NEF, ARW, ORF, RW2, RAF, …): the largest preview the camera stored
PNG, GIF, BMP, ICO, TIFF, WebP, TGA, PBM/PGM/PPM, XBM/XPM, …
What a file holds decides whether it is a picture. Every picture is turned upright as the file says. A picture declaring more than 16384 × 16384 pixels is refused before any of it is decoded.</translation>
    </message>
    <message>
        <source>未保存文字的备份</source>
        <translation>Unsaved texts</translation>
    </message>
    <message>
        <source>程序被kill（SIGTERM）、SIGHUP（终端关闭）或者Ctrl+C结束，或者注销时不能提问时，查看文件窗口里没有保存的文字保存在$XDG_STATE_HOME/veskarin/里（没有设置XDG_STATE_HOME时是~/.local/state/veskarin/；这里是%1），文件名是unsaved-日期-时间-进程号.txt，编码是UTF-8，旁边的.info文件写着原来的文件和它的编码。原来的文件保持原样。下次启动时程序说明文字在哪里，并且问是否打开。程序从不删除这些文件。</source>
        <translation>When the program is ended by kill (SIGTERM), SIGHUP (the terminal closing) or Ctrl+C, or by a logout that lets no question be asked, the text viewer&apos;s unsaved text is kept in $XDG_STATE_HOME/veskarin/ (~/.local/state/veskarin/ when XDG_STATE_HOME is not set; here %1) as unsaved-&lt;date&gt;-&lt;time&gt;-&lt;pid&gt;.txt, in UTF-8, with an .info file beside it that names the original file and its encoding. The original file is left as it was. The next start says where the text is and offers to open it. The program never deletes these files.</translation>
    </message>
    <message>
        <source>版本和许可证</source>
        <translation>Version and licence</translation>
    </message>
    <message>
        <source>版本：%1
Veskarin是自由软件，按照GNU通用公共许可证第3版或者（由你选择）任何更高的版本（GPL-3.0-or-later）发布，不提供任何担保。</source>
        <translation>Version: %1
Veskarin is free software, released under the GNU General Public License, version 3 or (at your option) any later version (GPL-3.0-or-later), without any warranty.</translation>
    </message>
    <message>
        <source>F1</source>
        <translation>F1</translation>
    </message>
    <message>
        <source>程序的任何窗口</source>
        <translation>any window of the program</translation>
    </message>
    <message>
        <source>打开这个帮助窗口，或者把它放到最前面；Esc关闭它</source>
        <translation>opens the help window, or brings it to the front; Esc closes it</translation>
    </message>
    <message>
        <source>回车或F11</source>
        <translation>Enter or F11</translation>
    </message>
    <message>
        <source>图片框有焦点时</source>
        <translation>the picture pane, when it has the focus</translation>
    </message>
    <message>
        <source>全屏显示图片，和按鼠标右键一样；Esc或者在图片上点一下关闭全屏显示</source>
        <translation>shows the picture full screen, as the right button does; Esc or a click on the picture closes the view</translation>
    </message>
    <message>
        <source>Ctrl+C</source>
        <translation>Ctrl+C</translation>
    </message>
    <message>
        <source>复制图片，和双击一样（文件没有打开、图片隐藏着的时候，既不复制也不全屏显示，只响一声）</source>
        <translation>copies the picture, as a double-click does (a picture left hidden by a file that did not load is neither copied nor shown: the keys beep)</translation>
    </message>
    <message>
        <source>+（或=）和-</source>
        <translation>+ (or =) and -</translation>
    </message>
    <message>
        <source>图片框有焦点或者鼠标在图片框上时</source>
        <translation>the picture pane, when it has the focus or the pointer is over it</translation>
    </message>
    <message>
        <source>以图片框的中心为准放大或缩小一级（1.25倍），最小到适合图片框的大小（图片本来就放得下时是原始大小），最大到原始大小的32倍；文件不会改变</source>
        <translation>zoom the view in or out a step (1.25 times) about the pane&apos;s centre, between the size that fits the pane (the picture&apos;s own size when it fits already) and 32 times its own size; the file is never changed</translation>
    </message>
    <message>
        <source>Ctrl+滚轮</source>
        <translation>Ctrl + the wheel</translation>
    </message>
    <message>
        <source>鼠标在图片框上时</source>
        <translation>over the picture pane</translation>
    </message>
    <message>
        <source>以鼠标的位置为准，滚一格放大或缩小一级（只用滚轮时照旧滚动图片）</source>
        <translation>zooms in or out a step a notch about the pointer (the wheel alone pans, as before)</translation>
    </message>
    <message>
        <source>1</source>
        <translation>1</translation>
    </message>
    <message>
        <source>按原始大小显示图片</source>
        <translation>shows the picture at its own size</translation>
    </message>
    <message>
        <source>0</source>
        <translation>0</translation>
    </message>
    <message>
        <source>按“看图设置”显示图片（适合图片框，或者原始大小）</source>
        <translation>shows the picture as &quot;Picture settings&quot; places it (fitted, or at its own size)</translation>
    </message>
    <message>
        <source>R、Shift+R</source>
        <translation>R, Shift+R</translation>
    </message>
    <message>
        <source>把显示的图片顺时针或者逆时针转90度；适合图片框的图片转了以后仍然适合</source>
        <translation>turn the view a quarter clockwise, or the other way; a fitted picture stays fitted</translation>
    </message>
    <message>
        <source>F9</source>
        <translation>F9</translation>
    </message>
    <message>
        <source>主窗口的任何地方</source>
        <translation>anywhere in the main window</translation>
    </message>
    <message>
        <source>开始或者停止自动看图，和点“自动看图”一样</source>
        <translation>starts or stops the slideshow, as a click on &quot;Slideshow&quot; does</translation>
    </message>
    <message>
        <source>F5</source>
        <translation>F5</translation>
    </message>
    <message>
        <source>重新读取驱动器、目录和文件列表（没有响应的目录会说明）</source>
        <translation>reads the drive, folder and file lists again (a folder that does not answer says so)</translation>
    </message>
    <message>
        <source>回车</source>
        <translation>Enter</translation>
    </message>
    <message>
        <source>目录列表</source>
        <translation>the folder list</translation>
    </message>
    <message>
        <source>打开目录</source>
        <translation>opens the folder</translation>
    </message>
    <message>
        <source>方向键、Home、End、Page Up/Down、文件名开头的字母</source>
        <translation>arrow keys, Home, End, Page Up/Down, a name&apos;s first letters</translation>
    </message>
    <message>
        <source>文件列表</source>
        <translation>the file list</translation>
    </message>
    <message>
        <source>打开它们选中的文件，和点一下一样</source>
        <translation>open the file they select, as a click does</translation>
    </message>
    <message>
        <source>Ctrl+F</source>
        <translation>Ctrl+F</translation>
    </message>
    <message>
        <source>查看文件窗口</source>
        <translation>the text viewer</translation>
    </message>
    <message>
        <source>在查看文件窗口上打开“查找”窗口，选中的文字放在“查找内容”里；“区分大小写”分开大写和小写，“向上查找”往回找；Esc关闭它</source>
        <translation>opens the find window &quot;Find&quot; over the viewer, with the selected word in &quot;Find what&quot;; &quot;Match case&quot; matches case, &quot;Search up&quot; searches backwards; Esc closes it</translation>
    </message>
    <message>
        <source>回车或F3、Shift+F3</source>
        <translation>Enter or F3, Shift+F3</translation>
    </message>
    <message>
        <source>“查找”窗口；F3和Shift+F3在查看文件窗口里也可以用</source>
        <translation>the find window; F3 and Shift+F3 also in the text viewer</translation>
    </message>
    <message>
        <source>按“查找”窗口的设置选中下一个找到的地方，或者反方向的那一个，并且滚动到它那里；到了末尾（或开头）就从另一头接着找，并且说明（“已到文件末尾,从头继续查找”）；还在读入的文本先找已经读入的部分，再随着读入接着找（从开头向上找时，等全文读完才显示最后一个找到的地方），窗口一直可以操作</source>
        <translation>select the next match the way the find window says, or the one the other way, and scroll it into view; at the end (or start) the search goes on from the other end and says so (&quot;Reached the end of the file; continuing from the beginning&quot;); a text still coming in is searched as far as it has come, then on as it comes (backwards from the start, the last match is shown once the whole text has come), while the window goes on answering</translation>
    </message>
    <message>
        <source>Ctrl+S、Ctrl+O</source>
        <translation>Ctrl+S, Ctrl+O</translation>
    </message>
    <message>
        <source>保存和打开文件，和“保存文件”、“打开文件”一样，问同样的问题</source>
        <translation>save and open, as &quot;Save file&quot; and &quot;Open file&quot; do, with the same questions</translation>
    </message>
    <message>
        <source>Ctrl+End、Ctrl+Shift+End</source>
        <translation>Ctrl+End, Ctrl+Shift+End</translation>
    </message>
    <message>
        <source>到文本的末尾（或者选中到末尾）；大文件还在读入时，光标随着读入一直留在末尾，直到移动光标或者滚动</source>
        <translation>go (or select) to the end of the text; while a large file is still coming in, the cursor stays at its end as the rest arrives, until it or the view is moved</translation>
    </message>
    <message>
        <source>Ctrl+C、Ctrl+X、Ctrl+V</source>
        <translation>Ctrl+C, Ctrl+X, Ctrl+V</translation>
    </message>
    <message>
        <source>复制、剪切和粘贴（还有拖动）都按文件里的样子带上文字：分成几段显示的很长的一行，复制出来还是一行，粘贴进来的很长的一行又分成几段显示</source>
        <translation>copy, cut and paste (and dragging) carry the text as the file has it: a very long line, which the viewer shows in parts, is copied as one line, and a long pasted line is shown in parts again</translation>
    </message>
    <message>
        <source>Ctrl+=（或Ctrl++）、Ctrl+-、Ctrl+滚轮</source>
        <translation>Ctrl+= (or Ctrl++), Ctrl+-, Ctrl + the wheel</translation>
    </message>
    <message>
        <source>放大或者缩小文字，从6磅到72磅，到程序结束都保持；Ctrl+0回到宋体12磅；这些都不算修改</source>
        <translation>larger and smaller text, from 6 to 72 points, kept until the program ends; Ctrl+0 goes back to SimSun 12 pt; none of it is an edit</translation>
    </message>
</context>
<context>
    <name>app::MainWindow</name>
    <message>
        <source>帮助</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>自动看图设置</source>
        <translation>Slideshow settings</translation>
    </message>
    <message>
        <source>看图设置</source>
        <translation>Picture settings</translation>
    </message>
    <message>
        <source>查看剪贴板</source>
        <translation>View clipboard</translation>
    </message>
    <message>
        <source>选择文件格式</source>
        <translation>File filter</translation>
    </message>
    <message>
        <source>图片框</source>
        <translation>Picture pane</translation>
    </message>
    <message>
        <source>图片</source>
        <translation>Picture</translation>
    </message>
    <message>
        <source>水平滚动条</source>
        <translation>Horizontal scroll bar</translation>
    </message>
    <message>
        <source>垂直滚动条</source>
        <translation>Vertical scroll bar</translation>
    </message>
    <message>
        <source>驱动器</source>
        <translation>Drives</translation>
    </message>
    <message>
        <source>目录</source>
        <translation>Folders</translation>
    </message>
    <message>
        <source>文件</source>
        <translation>Files</translation>
    </message>
    <message>
        <source>你确定要退出?</source>
        <translation>Are you sure you want to quit?</translation>
    </message>
    <message>
        <source>剪贴板没有响应,请稍后再试!</source>
        <translation>The clipboard is not answering. Please try again later.</translation>
    </message>
    <message>
        <source>回车或F11: 全屏查看图片; Ctrl+C: 复制图片; +/-或Ctrl+滚轮: 放大/缩小; 1: 原始大小; 0: 按看图设置显示; R/Shift+R: 旋转</source>
        <translation>Enter or F11: full screen; Ctrl+C: copy the picture; +/- or Ctrl+wheel: zoom in/out; 1: own size; 0: as the picture settings say; R/Shift+R: turn</translation>
    </message>
    <message>
        <source>F9: 自动看图或停止看图</source>
        <translation>F9: start or stop the slideshow</translation>
    </message>
    <message>
        <source>F5: 重新读取驱动器、目录和文件列表</source>
        <translation>F5: read the drive, folder and file lists again</translation>
    </message>
    <message>
        <source>没有响应,请稍后再试!</source>
        <translation> is not answering. Please try again later.</translation>
    </message>
    <message>
        <source>找不到%1!</source>
        <translation>Cannot find %1.</translation>
    </message>
    <message>
        <source>无法读取%1!</source>
        <translation>Cannot read %1.</translation>
    </message>
    <message>
        <source>文件列表里没有%1!</source>
        <translation>The file list does not show %1.</translation>
    </message>
    <message>
        <source>%1不是本机上的文件或目录,无法显示!</source>
        <translation>%1 is not a file or folder on this computer and cannot be shown.</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>文件很大,</source>
        <translation>This file is large: </translation>
    </message>
    <message>
        <source>,是否继续?</source>
        <translation>. Continue?</translation>
    </message>
    <message>
        <source>,是否打开?</source>
        <translation>. Open it?</translation>
    </message>
    <message>
        <source>你确定要执行</source>
        <translation>You are about to run </translation>
    </message>
    <message>
        <source>这将有可能使系统崩溃</source>
        <translation>This could crash the system. Are you sure?</translation>
    </message>
    <message>
        <source>无法执行</source>
        <translation>Cannot run it.</translation>
    </message>
    <message>
        <source>无法处理这个文件,只好放弃!</source>
        <translation>This file cannot be handled.</translation>
    </message>
    <message>
        <source>图片太大,无法显示!</source>
        <translation>The picture is too large to show.</translation>
    </message>
    <message>
        <source>图片已损坏,无法显示!</source>
        <translation>The picture is damaged and cannot be shown.</translation>
    </message>
    <message>
        <source>  共有</source>
        <translation> —</translation>
    </message>
    <message>
        <source>个字节</source>
        <translation> bytes</translation>
    </message>
</context>
<context>
    <name>app::Recovery</name>
    <message>
        <source>无法建立保存未保存文字的文件</source>
        <translation>Cannot create a file to keep the unsaved text in</translation>
    </message>
    <message>
        <source>上次未保存的文字已保存在 %1
<byte value="xd"/>%2是否打开?
<byte value="xd"/>(否:不再提醒,文件仍然保留;取消:下次启动时再问)</source>
        <translation>The text left unsaved last time was kept in %1
<byte value="xd"/>%2Open it?
<byte value="xd"/>(No: do not ask again, the file stays; Cancel: ask at the next start)</translation>
    </message>
    <message>
        <source>原文件: %1
<byte value="xd"/></source>
        <translation>Original file: %1
<byte value="xd"/></translation>
    </message>
    <message>
        <source>上次保存 %1 时程序没有正常结束,文件可能只写了一部分。
<byte value="xd"/>保存前的内容在 %2
<byte value="xd"/>%3是否打开?
<byte value="xd"/>(否:不再提醒,文件仍然保留;取消:下次启动时再问)</source>
        <translation>The program ended while it was saving %1 last time; the file may be only partly written.
<byte value="xd"/>Its content before the save is in %2
<byte value="xd"/>%3Open it?
<byte value="xd"/>(No: do not ask again, the file stays; Cancel: ask at the next start)</translation>
    </message>
    <message>
        <source>(当时 %1 无法写入,所以保存在这里)
<byte value="xd"/></source>
        <translation>(%1 could not be written then, so it was kept here)
<byte value="xd"/></translation>
    </message>
    <message>
        <source>无法在 %1 记下这个回答,下次启动时还会再问。</source>
        <translation>Cannot record this answer in %1; the question will come again at the next start.</translation>
    </message>
</context>
<context>
    <name>dialogs::IntervalDialog</name>
    <message>
        <source>自动看图设置</source>
        <translation>Slideshow settings</translation>
    </message>
    <message>
        <source>间隔时间(秒)</source>
        <translation>Interval (seconds)</translation>
    </message>
    <message>
        <source>间隔时间</source>
        <translation>Interval</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>帮助</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>设置不符合条件,请重新设置!</source>
        <translation>This value is not allowed. Please enter another.</translation>
    </message>
    <message>
        <source>大于0,小于65</source>
        <translation>More than 0 and less than 65.</translation>
    </message>
    <message>
        <source>不大于2147483</source>
        <translation>Not more than 2147483.</translation>
    </message>
</context>
<context>
    <name>dialogs::SettingsDialog</name>
    <message>
        <source>设置</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>图片设置</source>
        <translation>Picture settings</translation>
    </message>
    <message>
        <source>文件格式</source>
        <translation>File filter</translation>
    </message>
    <message>
        <source>输入文件格式</source>
        <translation>Enter a file pattern</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>自动调整图片大小</source>
        <translation>Fit pictures</translation>
    </message>
    <message>
        <source>不自动调整图片大小</source>
        <translation>Do not fit pictures</translation>
    </message>
    <message>
        <source>输入的文件格式无效,保持原来的格式!</source>
        <translation>This file pattern is not valid. The previous one is kept.</translation>
    </message>
</context>
<context>
    <name>formats::Picture</name>
    <message>
        <source>无法载入HEIF解码库</source>
        <translation>Cannot load the HEIF decoder library</translation>
    </message>
    <message>
        <source>无法载入JPEG XL解码库</source>
        <translation>Cannot load the JPEG XL decoder library</translation>
    </message>
    <message>
        <source>文件未找到</source>
        <translation>File not found</translation>
    </message>
    <message>
        <source>无效的图片</source>
        <translation>Invalid picture</translation>
    </message>
    <message>
        <source>图片太大</source>
        <translation>Picture too large</translation>
    </message>
</context>
<context>
    <name>picture::FullScreenViewer</name>
    <message>
        <source>查看剪贴板</source>
        <translation>View clipboard</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>剪贴板文本</source>
        <translation>Clipboard text</translation>
    </message>
    <message>
        <source>全屏图片</source>
        <translation>Full-screen picture</translation>
    </message>
</context>
<context>
    <name>picture::PicturePane</name>
    <message>
        <source>图片已经复制到剪贴板里面!</source>
        <translation>The picture has been copied to the clipboard.</translation>
    </message>
    <message>
        <source>图片已经按显示的大小复制到剪贴板里面!</source>
        <translation>The picture has been copied to the clipboard at the size shown.</translation>
    </message>
    <message>
        <source>没有可以复制的图片!</source>
        <translation>There is no picture to copy.</translation>
    </message>
    <message>
        <source>无法把图片复制到剪贴板!</source>
        <translation>Cannot copy the picture to the clipboard.</translation>
    </message>
</context>
<context>
    <name>picture::Slideshow</name>
    <message>
        <source>溢出</source>
        <translation>Overflow</translation>
    </message>
    <message>
        <source>无效的图片</source>
        <translation>Invalid picture</translation>
    </message>
    <message>
        <source>自动看图</source>
        <translation>Slideshow</translation>
    </message>
    <message>
        <source>停止看图</source>
        <translation>Stop slideshow</translation>
    </message>
</context>
<context>
    <name>state::KeptCopies</name>
    <message>
        <source>无法建立保存文字的文件夹</source>
        <translation>Cannot create the folder to keep the text in</translation>
    </message>
    <message>
        <source>无法建立保存文字的文件</source>
        <translation>Cannot create a file to keep the text in</translation>
    </message>
    <message>
        <source>写入保存文字的文件出错</source>
        <translation>Error writing the file that keeps the text</translation>
    </message>
</context>
<context>
    <name>state::Registry</name>
    <message>
        <source>窗口不存在</source>
        <translation>No such window</translation>
    </message>
</context>
<context>
    <name>sys::Convert</name>
    <message>
        <source>溢出</source>
        <translation>Overflow</translation>
    </message>
</context>
<context>
    <name>sys::DirListing</name>
    <message>
        <source>没有响应</source>
        <translation>Not answering</translation>
    </message>
    <message>
        <source>无效的过程调用</source>
        <translation>Invalid procedure call</translation>
    </message>
</context>
<context>
    <name>sys::FilePattern</name>
    <message>
        <source>无效的文件格式</source>
        <translation>Invalid file pattern</translation>
    </message>
</context>
<context>
    <name>sys::Files</name>
    <message>
        <source>文件未找到</source>
        <translation>File not found</translation>
    </message>
</context>
<context>
    <name>sys::FolderReading</name>
    <message>
        <source>路径未找到</source>
        <translation>Path not found</translation>
    </message>
</context>
<context>
    <name>sys::Spawner</name>
    <message>
        <source>无法启动%1: %2</source>
        <translation>Cannot start %1: %2</translation>
    </message>
</context>
<context>
    <name>text::FindWindow</name>
    <message>
        <source>查找</source>
        <translation>Find</translation>
    </message>
    <message>
        <source>查找内容:</source>
        <translation>Find what:</translation>
    </message>
    <message>
        <source>查找内容</source>
        <translation>Find what</translation>
    </message>
    <message>
        <source>区分大小写</source>
        <translation>Match case</translation>
    </message>
    <message>
        <source>向上查找</source>
        <translation>Search up</translation>
    </message>
    <message>
        <source>查找下一个</source>
        <translation>Find next</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>查找结果</source>
        <translation>Find result</translation>
    </message>
    <message>
        <source>已到文件末尾,从头继续查找</source>
        <translation>Reached the end of the file; continuing from the beginning</translation>
    </message>
    <message>
        <source>已到文件开头,从末尾继续查找</source>
        <translation>Reached the beginning of the file; continuing from the end</translation>
    </message>
    <message>
        <source>找不到&quot;%1&quot;</source>
        <translation>Cannot find &quot;%1&quot;</translation>
    </message>
    <message>
        <source>文件还在读入,正在继续查找...</source>
        <translation>The file is still loading; searching on...</translation>
    </message>
    <message>
        <source>内存不足,无法查找</source>
        <translation>Not enough memory to search</translation>
    </message>
</context>
<context>
    <name>text::RtfReader</name>
    <message>
        <source>[脚注]</source>
        <translation>[Footnotes]</translation>
    </message>
    <message>
        <source>[尾注]</source>
        <translation>[Endnotes]</translation>
    </message>
    <message>
        <source>[文本框]</source>
        <translation>[Text boxes]</translation>
    </message>
    <message>
        <source>[批注]</source>
        <translation>[Comments]</translation>
    </message>
    <message>
        <source>[页眉]</source>
        <translation>[Headers]</translation>
    </message>
    <message>
        <source>[页脚]</source>
        <translation>[Footers]</translation>
    </message>
</context>
<context>
    <name>text::Saving</name>
    <message>
        <source>无法保持文件的访问权限,没有保存</source>
        <translation>The file&apos;s access rights cannot be kept; not saved</translation>
    </message>
    <message>
        <source>没有文件名,无法保存</source>
        <translation>No file name; cannot save</translation>
    </message>
    <message>
        <source>符号链接太多,无法保存</source>
        <translation>Too many symbolic links; cannot save</translation>
    </message>
    <message>
        <source>这不是普通文件,无法保存</source>
        <translation>This is not an ordinary file; cannot save</translation>
    </message>
    <message>
        <source>文件是只读的,无法保存</source>
        <translation>The file is read-only; cannot save</translation>
    </message>
    <message>
        <source>文件夹不能写入,无法保存</source>
        <translation>The folder cannot be written; cannot save</translation>
    </message>
    <message>
        <source>文件属于其他用户,无法保存</source>
        <translation>The file belongs to another user; cannot save</translation>
    </message>
    <message>
        <source>无法保存文件</source>
        <translation>Cannot save the file</translation>
    </message>
    <message>
        <source>写入文件出错,磁盘可能已满,原文件没有改变</source>
        <translation>Error writing the file; the disk may be full. The original file is unchanged</translation>
    </message>
    <message>
        <source>文件已被换成链接,没有保存</source>
        <translation>The file has been replaced by a link; not saved</translation>
    </message>
    <message>
        <source>无法先把文件原来的内容保存到别处,文件没有改变</source>
        <translation>Cannot first keep the file&apos;s old content elsewhere; the file is unchanged</translation>
    </message>
    <message>
        <source>写入文件出错,原来的内容保存在别处,下次启动时会提示</source>
        <translation>Error writing the file; its old content is kept elsewhere and will be offered at the next start</translation>
    </message>
</context>
<context>
    <name>text::TextCodec</name>
    <message>
        <source>文件的编码%1不能表示字符&quot;%2&quot;,文件没有保存</source>
        <translation>The file&apos;s encoding %1 cannot represent the character &quot;%2&quot;; the file was not saved</translation>
    </message>
</context>
<context>
    <name>text::TextControl</name>
    <message>
        <source>文本</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>不支持的文件类型</source>
        <translation>Unsupported file type</translation>
    </message>
    <message>
        <source>文件太大,内存不足</source>
        <translation>The file is too large; not enough memory</translation>
    </message>
    <message>
        <source>文件已被换成指向别处的链接,没有保存</source>
        <translation>The file has been replaced by a link that leads elsewhere; not saved</translation>
    </message>
    <message>
        <source>读取文件出错,文件没有全部显示</source>
        <translation>Error reading the file; not all of it is shown</translation>
    </message>
</context>
<context>
    <name>text::TextFile</name>
    <message>
        <source>无法打开文件</source>
        <translation>Cannot open the file</translation>
    </message>
    <message>
        <source>读取文件出错</source>
        <translation>Error reading the file</translation>
    </message>
    <message>
        <source>文件太大,无法打开</source>
        <translation>The file is too large to open</translation>
    </message>
</context>
<context>
    <name>text::TextViewer</name>
    <message>
        <source>查看文件</source>
        <translation>Text viewer</translation>
    </message>
    <message>
        <source>打开文件</source>
        <translation>Open file</translation>
    </message>
    <message>
        <source>关闭文件</source>
        <translation>Close file</translation>
    </message>
    <message>
        <source>保存文件</source>
        <translation>Save file</translation>
    </message>
    <message>
        <source>时间设置</source>
        <translation>Interval</translation>
    </message>
    <message>
        <source>自动看书</source>
        <translation>Auto scroll</translation>
    </message>
    <message>
        <source>停止看书</source>
        <translation>Stop scrolling</translation>
    </message>
    <message>
        <source>文本</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>是否保存</source>
        <translation>Save the changes?</translation>
    </message>
    <message>
        <source>无法处理这个文件,只好放弃!</source>
        <translation>This file cannot be handled.</translation>
    </message>
    <message>
        <source>可能是只读文件</source>
        <translation> may be a read-only file.</translation>
    </message>
    <message>
        <source>保存文件出错,磁盘是否写保护</source>
        <translation>Error saving the file. Is the disk write-protected?</translation>
    </message>
    <message>
        <source>文件已被其他程序修改,是否覆盖?</source>
        <translation>Another program has changed the file. Overwrite it?</translation>
    </message>
    <message>
        <source>文件已被其他程序换成链接,文字会保存到 %1,是否保存?</source>
        <translation>Another program has replaced the file by a link; the text would be saved to %1. Save it?</translation>
    </message>
    <message>
        <source>这是RTF格式的文件,保存为纯文本会丢失格式和图片,是否保存?</source>
        <translation>This is an RTF file; saved as plain text it loses its formatting and pictures. Save it?</translation>
    </message>
    <message>
        <source>%1不是本机上的文件,无法打开!</source>
        <translation>%1 is not a file on this computer and cannot be opened.</translation>
    </message>
</context>
<context>
    <name>widgets::FileLists</name>
    <message>
        <source>没有响应</source>
        <translation>Not answering</translation>
    </message>
    <message>
        <source>文件未找到</source>
        <translation>File not found</translation>
    </message>
</context>
<context>
    <name>widgets::Keys</name>
    <message>
        <source>无效的按键</source>
        <translation>Invalid key</translation>
    </message>
</context>
<context>
    <name>widgets::Platform</name>
    <message>
        <source>无法启动%1: 不是程序</source>
        <translation>Cannot start %1: not a program</translation>
    </message>
</context>
</TS>
