// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The interface's language: which one the desktop's languages give, and a
// program whose translations are installed speaking it everywhere, Qt's own
// buttons included; its Chinese texts are the sources, unchanged.

#include "app/language.h"
#include "app/mainwindow.h"
#include "support/controls.h"
#include "support/fakes.h"
#include "text/findwindow.h"
#include "text/textviewer.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTest>

namespace {

QString buttonText(QMessageBox::StandardButton which)
{
    QMessageBox box;
    box.setStandardButtons(which);
    return box.button(which)->text();
}

} // namespace

class LanguageTest : public QObject {
    Q_OBJECT

private slots:
    void theDesktopsFirstLanguageChooses_data()
    {
        QTest::addColumn<QStringList>("languages");
        QTest::addColumn<bool>("chinese");
        QTest::newRow("none set") << QStringList() << true;
        QTest::newRow("C") << QStringList{"C"} << true;
        QTest::newRow("POSIX") << QStringList{"POSIX"} << true;
        QTest::newRow("zh-CN") << QStringList{"zh-CN", "zh"} << true;
        QTest::newRow("zh-Hans-CN") << QStringList{"zh-Hans-CN", "en-US"} << true;
        QTest::newRow("zh_TW") << QStringList{"zh_TW"} << true;
        QTest::newRow("bare zh") << QStringList{"zh"} << true;
        QTest::newRow("en-US") << QStringList{"en-US", "en"} << false;
        QTest::newRow("de-DE before zh-CN") << QStringList{"de-DE", "zh-CN"} << false;
        QTest::newRow("ja-JP") << QStringList{"ja-JP"} << false;
        // Not Chinese although it starts with the same letter.
        QTest::newRow("zu-ZA") << QStringList{"zu-ZA"} << false;
    }
    void theDesktopsFirstLanguageChooses()
    {
        QFETCH(QStringList, languages);
        QFETCH(bool, chinese);
        QCOMPARE(app::languageFor(languages) == app::Language::Chinese, chinese);
    }

    // Before any application exists (the command line's answers) the
    // translator alone gives the text; the Chinese one is the source itself.
    void textsTranslateWithoutAnApplication()
    {
        QVERIFY(QCoreApplication::instance() == nullptr);
        const sys::UiText quit = VESKARIN_UI_TEXT("app::MainWindow", "你确定要退出?");
        QCOMPARE(app::Translations(app::Language::English).translated(quit),
                 QStringLiteral("Are you sure you want to quit?"));
        QCOMPARE(app::Translations(app::Language::Chinese).translated(quit), QStringLiteral("你确定要退出?"));
        // A text the translations do not know stays as it is written.
        const sys::UiText unknown = VESKARIN_UI_TEXT("app::MainWindow", "没有这句话");
        QCOMPARE(app::Translations(app::Language::English).translated(unknown), QStringLiteral("没有这句话"));
    }

    void windowsSpeakTheInstalledLanguage_data()
    {
        QTest::addColumn<bool>("english");
        QTest::newRow("Chinese") << false;
        QTest::newRow("English") << true;
    }
    void windowsSpeakTheInstalledLanguage()
    {
        QFETCH(bool, english);
        app::Translations translations(english ? app::Language::English : app::Language::Chinese);
        translations.install();
        const auto says = [english](const QString &shown, const char *chinese, const char *inEnglish) {
            const QString expected = QString::fromUtf8(english ? inEnglish : chinese);
            if (shown != expected)
                qWarning().noquote() << "shown" << shown << "expected" << expected;
            return shown == expected;
        };

        testing::TestContext t;
        app::MainWindow *main = t.mainWindow();
        QVERIFY(says(testing::controls(main).helpButton.text(), "帮助", "Help"));
        QVERIFY(says(testing::controls(main).clipboardButton.text(), "查看剪贴板", "View clipboard"));
        QVERIFY(says(testing::controls(main).fileList.accessibleName(), "文件", "Files"));
        t.boxes.answer(widgets::mb::No);
        QVERIFY(!t.context.registry.unload(state::WindowId::MainWindow));
        QCOMPARE(t.boxes.shown.size(), 1);
        QVERIFY(says(t.boxes.shown[0].prompt, "你确定要退出?", "Are you sure you want to quit?"));

        auto *viewer = t.context.registry.ensureAs<text::TextViewer>(state::WindowId::TextViewer);
        viewer->show();
        QVERIFY(says(viewer->windowTitle(), "查看文件", "Text viewer"));
        QVERIFY(says(testing::controls(viewer).saveButton.text(), "保存文件", "Save file"));
        QVERIFY(says(testing::controls(viewer).openButton.text(), "打开文件", "Open file"));

        // Qt's own buttons: Chinese from Qt's translations in the Chinese
        // interface, Qt's English in the English one.
        QVERIFY(says(buttonText(QMessageBox::Yes), "是(&Y)", "&Yes"));
        QVERIFY(says(buttonText(QMessageBox::Cancel), "取消", "Cancel"));
    }
};

int main(int argc, char **argv)
{
    // The first case runs before the application, as main() answers the
    // command line before it makes one.
    LanguageTest test;
    const QString program = QString::fromUtf8(argv[0]);
    const int before = QTest::qExec(&test, QStringList{program, QStringLiteral("theDesktopsFirstLanguageChooses"),
                                                       QStringLiteral("textsTranslateWithoutAnApplication")});
    QApplication application(argc, argv);
    const int after = QTest::qExec(&test, QStringList{program, QStringLiteral("windowsSpeakTheInstalledLanguage")});
    return before != 0 ? before : after;
}

#include "tst_language.moc"
