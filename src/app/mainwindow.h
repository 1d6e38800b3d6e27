#pragma once

#include "picture/picturepane.h"
#include "runtime/controls.h"
#include "runtime/filelists.h"
#include "runtime/timer.h"
#include "state/context.h"

#include <QWidget>

#include <memory>

class QKeyEvent;

namespace picture {
class Slideshow;
}

namespace app {

inline const QString Form1Caption = QStringLiteral("Ondrelle");
inline const QString QuitQuestion = QStringLiteral("你确定要退出?");
inline const QString ClipboardNoAnswer = QStringLiteral("剪贴板没有响应,请稍后再试!");
// What screen readers say of the pane and the slideshow switch: their keys.
inline const QString PaneKeysDescription = QStringLiteral("回车或F11: 全屏查看图片; Ctrl+C: 复制图片");
inline const QString SlideshowKeyDescription = QStringLiteral("F9: 自动看图或停止看图");
// After the folder's path, when a folder chosen in the lists does not answer.
inline const QString NotAnsweringSuffix = QStringLiteral("没有响应,请稍后再试!");

// The main window: the picture pane on the left, the column of buttons, the
// slideshow switch and the drive, directory and file lists on the right.
class Form1 : public QWidget {
    Q_OBJECT
public:
    explicit Form1(Context &context);
    ~Form1() override;

    // Public procedures other windows call.
    void fSIZE();
    void tz() { pane_.tz(); }
    void fSCROLL() { pane_.fSCROLL(); }
    [[nodiscard]] picture::PicturePane &pane() { return pane_; }

    // Event handlers, named after their controls.
    void Form_Load();
    void Form_Resize() {}
    void Drive1_Change();
    void Dir1_Change();
    void helpc_Click() {}
    void File1_Click();
    void Label1_Click();
    void Timer1_Timer();
    void Command1_Click();
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();
    void image1_MouseDown(int button);

    // The controls, under their designed names.
    runtime::PictureBox Picture1;
    runtime::ImageControl Image1;
    runtime::ScrollBar HScroll1;
    runtime::ScrollBar VScroll1;
    runtime::Button helpc;
    runtime::Button Command4;
    runtime::Label Label1;
    runtime::Button Command5;
    runtime::Button Command1;
    runtime::Button Command3;
    runtime::DriveList Drive1;
    runtime::DirList Dir1;
    runtime::FileList File1;
    runtime::Label Label2;
    runtime::Timer Timer1;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void designControls();
    void connectHandlers();
    void startInCurrentDirectory();
    void folderNotAnswering(const QString &folder);
    void sizePaneForTheScreenItOpensOn();
    void giveMouseActionsKeys();
    // True when the key was one of the pane's own.
    bool paneKeyPressed(const QKeyEvent &key);
    void openAsText(const QString &status);
    void runProgram(const QString &name);
    void openInViewerInstead(const QString &name, QString status);
    void showInTextViewer();
    Context &context_;
    picture::PicturePane pane_;
    std::unique_ptr<picture::Slideshow> slideshow_;
    // Until the user first uses the window, the pane follows the window's screen.
    QMetaObject::Connection paneFollowsScreen_;
};

} // namespace app
