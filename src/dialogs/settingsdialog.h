#pragma once

#include "runtime/controls.h"
#include "runtime/filelists.h"
#include "runtime/twips.h"
#include "state/context.h"

#include <QDialog>
#include <QLineEdit>
#include <QRadioButton>

namespace dialogs {

inline const QString Form2DesignCaption = QStringLiteral("设置");
inline const QString PictureSettingsCaption = QStringLiteral("图片设置");
inline const QString FilePatternCaption = QStringLiteral("文件格式");
inline const QString PatternBoxName = QStringLiteral("文件格式");
inline const QString PatternLabelCaption = QStringLiteral("输入文件格式");
inline const QString SettingsOkCaption = QStringLiteral("确定");
inline const QString AutofitCaption = QStringLiteral("自动调整图片大小");
inline const QString NoAutofitCaption = QStringLiteral("不自动调整图片大小");
inline const QString PatternRefused = QStringLiteral("输入的文件格式无效,保持原来的格式!");

// The pattern as typed, without the blanks around it. Only the space
// character counts as a blank: a tab typed into the box stays part of it.
[[nodiscard]] QString patternFromEntry(const QString &entry);

// A radio button placed in twips, named for screen readers by its caption.
class OptionButton : public runtime::Control<QRadioButton> {
public:
    OptionButton(const QString &caption, QWidget *parent);
};

// The settings dialog. With Form1.yy set it chooses whether pictures are
// fitted to the pane (autofit); otherwise it edits the file list's pattern.
// The mode is read when the dialog loads and again on OK.
class Form2 : public QDialog {
    Q_OBJECT
public:
    // file1 is the main window's file list, whose pattern the dialog edits.
    Form2(app::Context &context, runtime::FileList &file1);

    void Form_Load();
    void Command1_Click();

    runtime::Control<QLineEdit> Text1;
    runtime::Label Label1;
    runtime::Button Command1;
    OptionButton Option1;
    OptionButton Option2;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void designWindow();
    void designControls();
    [[nodiscard]] bool pictureMode() const { return context_.state.form1.yy != 0; }
    void loadPictureMode();
    void loadPatternMode();
    void takePattern();
    app::Context &context_;
    runtime::FileList &file1_;
};

} // namespace dialogs
