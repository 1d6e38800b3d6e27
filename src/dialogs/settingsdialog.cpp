#include "dialogs/settingsdialog.h"

#include "runtime/dialogkeys.h"

#include "runtime/convert.h"
#include "runtime/error.h"
#include "runtime/fonts.h"
#include "runtime/messagebox.h"

#include <QKeyEvent>

namespace dialogs {

QString patternFromEntry(const QString &entry)
{
    qsizetype first = 0;
    qsizetype end = entry.size();
    while (first < end && entry[first] == u' ')
        ++first;
    while (end > first && entry[end - 1] == u' ')
        --end;
    return entry.mid(first, end - first);
}

OptionButton::OptionButton(const QString &caption, QWidget *parent) : runtime::Control<QRadioButton>(parent)
{
    setFont(runtime::uiFont());
    setText(caption);
    setAccessibleName(caption);
}

Form2::Form2(app::Context &context, runtime::FileList &file1)
    : Text1(this), Label1(PatternLabelCaption, this), Command1(SettingsOkCaption, this), Option1(AutofitCaption, this),
      Option2(NoAutofitCaption, this), context_(context), file1_(file1)
{
    designWindow();
    designControls();
    connect(&Command1, &QPushButton::clicked, this, &Form2::Command1_Click);
    Form_Load();
}

void Form2::designWindow()
{
    setWindowTitle(Form2DesignCaption);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFont(runtime::uiFont());
    setFixedSize(runtime::twipsToPixelsX(5700), runtime::twipsToPixelsY(1032));
}

void Form2::designControls()
{
    Text1.setTwips(120, 600, 5292, 372);
    Text1.setAccessibleName(PatternBoxName);

    Label1.setTwips(120, 120, 1440, 240);
    Label1.setFont(runtime::songti(12));
    Label1.setForeColor(QColor(255, 0, 0));
    Label1.setAutoSize(true);

    Command1.setTwips(3840, 120, 1092, 372);
    // No button is the default one: Enter presses only the focused button.
    Command1.setAutoDefault(false);

    // Both options share this window as their container, so they form one
    // exclusive group.
    Option1.setTwips(1680, 360, 2052, 252);
    Option2.setTwips(1680, 120, 1932, 252);

    setTabOrder(&Text1, &Command1);
    setTabOrder(&Command1, &Option1);
    setTabOrder(&Option1, &Option2);
}

void Form2::Form_Load()
{
    if (pictureMode())
        loadPictureMode();
    else
        loadPatternMode();
}

void Form2::loadPictureMode()
{
    Text1.setVisible(false);
    Label1.setVisible(false);
    setWindowTitle(PictureSettingsCaption);
    Option1.setVisible(true);
    Option2.setVisible(true);
    const bool autofit = context_.state.module1.autofit != 0;
    Option1.setChecked(autofit);
    Option2.setChecked(!autofit);
    Command1.setFocus();
}

void Form2::loadPatternMode()
{
    Text1.setText(file1_.Pattern());
    setWindowTitle(FilePatternCaption);
    Text1.setVisible(true);
    Command1.setVisible(true);
    Label1.setVisible(true);
    Option1.setVisible(false);
    Option2.setVisible(false);
    Text1.setFocus();
}

void Form2::Command1_Click()
{
    if (pictureMode())
        context_.state.module1.autofit = runtime::boolean(Option1.isChecked());
    else
        takePattern();
    accept();
}

void Form2::takePattern()
{
    const QString newPattern = patternFromEntry(Text1.text());
    const QString oldPattern = file1_.Pattern();
    try {
        file1_.setPattern(newPattern);
    } catch (const runtime::Error &) {
        context_.boxes.show(PatternRefused, runtime::mb::OkOnly);
        // Putting the old pattern back reads the directory again; should that
        // fail too, the list keeps what it shows.
        try {
            file1_.setPattern(oldPattern);
        } catch (const runtime::Error &) {
        }
    }
}

void Form2::keyPressEvent(QKeyEvent *event)
{
    if (!runtime::takeDialogKey(this, event))
        QDialog::keyPressEvent(event);
}

} // namespace dialogs
