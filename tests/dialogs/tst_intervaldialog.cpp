#include "app/mainwindow.h"
#include "dialogs/intervaldialog.h"
#include "runtime/convert.h"
#include "runtime/twips.h"
#include "support/fakes.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTest>
#include <QTimer>

namespace {

const QString SlideshowRefusal = QStringLiteral("设置不符合条件,请重新设置!\n\r大于0,小于65");
const QString ReadingRefusal = QStringLiteral("设置不符合条件,请重新设置!\n\r不大于2147483");

// A program with the interval dialog loaded in the mode `f7` chooses.
struct Dialog {
    testing::TestContext t;
    app::AppState &state = t.context.state;
    dialogs::Form7 *form = nullptr;

    dialogs::Form7 &open(std::int16_t f7, std::int32_t showsec = 0, std::int32_t readsec = 0)
    {
        state.form3.f7 = f7;
        state.module1.showsec = showsec;
        state.module1.readsec = readsec;
        form = t.context.registry.ensureAs<dialogs::Form7>(app::WindowId::Form7);
        return *form;
    }
    [[nodiscard]] bool closed() const { return t.context.registry.existing(app::WindowId::Form7) == nullptr; }
};

} // namespace

class Form7Test : public QObject {
    Q_OBJECT
private slots:
    void keyFilterKeepsDigitsAndBackspace_data()
    {
        QTest::addColumn<int>("keyAscii");
        QTest::addColumn<int>("handedOn");
        QTest::newRow("0") << int('0') << int('0');
        QTest::newRow("9") << int('9') << int('9');
        QTest::newRow("backspace") << 8 << 8;
        QTest::newRow("letter") << int('a') << 0;
        QTest::newRow("minus") << int('-') << 0;
        QTest::newRow("point") << int('.') << 0;
        QTest::newRow("blank") << int(' ') << 0;
        QTest::newRow("enter") << 13 << 0;
        QTest::newRow("esc") << 27 << 0;
        QTest::newRow("below the digits") << int('/') << 0;
        QTest::newRow("above the digits") << int(':') << 0;
        QTest::newRow("full-width digit") << 0xFF11 << 0;
    }
    void keyFilterKeepsDigitsAndBackspace()
    {
        QFETCH(int, keyAscii);
        QFETCH(int, handedOn);
        QCOMPARE(dialogs::filterKeyAscii(keyAscii), handedOn);
    }

    void keysAndTheCodesTheyType_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("keyAscii");
        QTest::newRow("digit") << int(Qt::Key_7) << "7" << int('7');
        QTest::newRow("letter") << int(Qt::Key_A) << "a" << int('a');
        QTest::newRow("backspace without text") << int(Qt::Key_Backspace) << "" << 8;
        QTest::newRow("return without text") << int(Qt::Key_Return) << "" << 13;
        QTest::newRow("keypad enter") << int(Qt::Key_Enter) << "\r" << 13;
        QTest::newRow("esc without text") << int(Qt::Key_Escape) << "" << 27;
        QTest::newRow("arrow types nothing") << int(Qt::Key_Left) << "" << -1;
        QTest::newRow("delete types nothing") << int(Qt::Key_Delete) << "" << -1;
        // As the X keyboard layer delivers them: a control character as the text.
        QTest::newRow("delete under X") << int(Qt::Key_Delete) << "\x7f" << -1;
        QTest::newRow("backspace under X") << int(Qt::Key_Backspace) << "\b" << 8;
        QTest::newRow("return under X") << int(Qt::Key_Return) << "\r" << 13;
        QTest::newRow("esc under X") << int(Qt::Key_Escape) << "\x1b" << 27;
        QTest::newRow("a C1 control character") << int(Qt::Key_unknown) << "\u0085" << -1;
    }
    void keysAndTheCodesTheyType()
    {
        QFETCH(int, key);
        QFETCH(QString, text);
        QFETCH(int, keyAscii);
        QCOMPARE(dialogs::keyAsciiOf(key, text), keyAscii);
    }

    void windowAsDesigned()
    {
        Dialog d;
        dialogs::Form7 &f = d.open(0);
        QCOMPARE(f.windowTitle(), QStringLiteral("自动看图设置"));
        QCOMPARE(f.palette().color(QPalette::Window), QColor(255, 192, 128));
        // 4248 x 2820 twips at the offscreen screen's 15 twips a pixel.
        QCOMPARE(f.minimumSize(), QSize(283, 188));
        QCOMPARE(f.maximumSize(), f.minimumSize());
        const Qt::WindowFlags flags = f.windowFlags();
        QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QVERIFY(!(flags & Qt::WindowContextHelpButtonHint));
        QVERIFY(flags & Qt::WindowCloseButtonHint);

        QCOMPARE(f.Text1.Left(), 120.0f);
        QCOMPARE(f.Text1.Top(), 720.0f);
        QCOMPARE(f.Text1.Width(), 1332.0f);
        QCOMPARE(f.Text1.Height(), 372.0f);
        QCOMPARE(f.Text1.accessibleName(), QStringLiteral("间隔时间"));

        QCOMPARE(f.Label1.text(), QStringLiteral("间隔时间(秒)"));
        QCOMPARE(f.Label1.accessibleName(), QStringLiteral("间隔时间(秒)"));
        QCOMPARE(f.Label1.Left(), 120.0f);
        QCOMPARE(f.Label1.Top(), 240.0f);
        QCOMPARE(f.Label1.palette().color(QPalette::WindowText), QColor(255, 0, 0));
        QCOMPARE(f.Label1.font().pointSizeF(), 10.8);
        QVERIFY(!f.Label1.autoFillBackground());

        struct Expected {
            runtime::Button *button;
            QString caption;
            float left;
        };
        const Expected buttons[] = {
            {&f.Command1, QStringLiteral("确定"), 120},
            {&f.Command2, QStringLiteral("帮助"), 3120},
            {&f.Command3, QStringLiteral("退出"), 1200},
        };
        for (const Expected &e : buttons) {
            QCOMPARE(e.button->text(), e.caption);
            QCOMPARE(e.button->accessibleName(), e.caption);
            QCOMPARE(e.button->Left(), e.left);
            QCOMPARE(e.button->Top(), 2160.0f);
            QCOMPARE(e.button->Width(), 972.0f);
            QCOMPARE(e.button->Height(), 372.0f);
            QVERIFY(!e.button->isDefault());
        }
        QCOMPARE(f.Command1.palette().color(QPalette::Button), QColor(255, 128, 0));
    }

    void tabOrderStartsInTheTextBox()
    {
        Dialog d;
        dialogs::Form7 &f = d.open(0);
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QTRY_COMPARE(f.focusWidget(), static_cast<QWidget *>(&f.Text1));
        const QList<QWidget *> expected{&f.Command1, &f.Command2, &f.Command3, &f.Text1};
        QWidget *w = &f.Text1;
        for (QWidget *next : expected) {
            do {
                w = w->nextInFocusChain();
            } while (w != next && !(w->focusPolicy() & Qt::TabFocus));
            QCOMPARE(w, next);
        }
    }

    void loadFillsTheStoredOrDefaultValue_data()
    {
        QTest::addColumn<int>("f7");
        QTest::addColumn<int>("showsec");
        QTest::addColumn<int>("readsec");
        QTest::addColumn<QString>("text");
        QTest::newRow("slideshow, nothing set") << 0 << 0 << 0 << "4";
        QTest::newRow("slideshow, 15 set") << 0 << 15 << 30 << "15";
        QTest::newRow("slideshow, negative is not set") << 0 << -5 << 30 << "4";
        QTest::newRow("f7 1 is still slideshow") << 1 << 9 << 30 << "9";
        QTest::newRow("reading, nothing set") << 2 << 15 << 0 << "2";
        QTest::newRow("reading, 100 set") << 2 << 15 << 100 << "100";
        QTest::newRow("any f7 above 1 is reading") << 3 << 15 << 41 << "41";
    }
    void loadFillsTheStoredOrDefaultValue()
    {
        QFETCH(int, f7);
        QFETCH(int, showsec);
        QFETCH(int, readsec);
        QFETCH(QString, text);
        Dialog d;
        QCOMPARE(d.open(std::int16_t(f7), showsec, readsec).Text1.text(), text);
    }

    void okChecksAndStores_data()
    {
        QTest::addColumn<int>("f7");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("showsec");
        QTest::addColumn<int>("readsec");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("f7After");
        // Before each OK showsec is 9 and readsec 8.
        QTest::newRow("1 stored") << 0 << "1" << 1 << 8 << "" << 0;
        QTest::newRow("65 stored") << 0 << "65" << 65 << 8 << "" << 0;
        QTest::newRow("0 refused") << 0 << "0" << 9 << 8 << SlideshowRefusal << 0;
        QTest::newRow("66 refused") << 0 << "66" << 9 << 8 << SlideshowRefusal << 0;
        QTest::newRow("empty refused") << 0 << "" << 9 << 8 << SlideshowRefusal << 0;
        QTest::newRow("leading zeros dropped") << 0 << "007" << 7 << 8 << "" << 0;
        QTest::newRow("pasted text reads its leading number") << 0 << "12秒" << 12 << 8 << "" << 0;
        QTest::newRow("pasted text without a number refused") << 0 << "abc" << 9 << 8 << SlideshowRefusal << 0;
        QTest::newRow("pasted half rounds to even") << 0 << "2.5" << 2 << 8 << "" << 0;
        QTest::newRow("reading 100 stored") << 2 << "100" << 9 << 100 << "" << 0;
        QTest::newRow("reading 0 stores not set") << 2 << "0" << 9 << 0 << "" << 0;
        QTest::newRow("reading empty stores not set") << 2 << "" << 9 << 0 << "" << 0;
        QTest::newRow("reading at its limit") << 2 << "2147483" << 9 << 2147483 << "" << 0;
        QTest::newRow("reading above its limit refused") << 2 << "2147484" << 9 << 8 << ReadingRefusal << 2;
        QTest::newRow("reading beyond 32 bits refused") << 2 << "99999999999" << 9 << 8 << ReadingRefusal << 2;
        QTest::newRow("reading pasted far below 32 bits refused")
            << 2 << "-99999999999" << 9 << 8 << ReadingRefusal << 2;
        QTest::newRow("reading pasted negative stores not set") << 2 << "-5" << 9 << -5 << "" << 0;
    }
    void okChecksAndStores()
    {
        QFETCH(int, f7);
        QFETCH(QString, text);
        QFETCH(int, showsec);
        QFETCH(int, readsec);
        QFETCH(QString, message);
        QFETCH(int, f7After);
        Dialog d;
        dialogs::Form7 &f = d.open(std::int16_t(f7), 9, 8);
        f.show();
        f.Text1.setText(text);
        f.Command1.click();
        QCOMPARE(d.state.module1.showsec, showsec);
        QCOMPARE(d.state.module1.readsec, readsec);
        QCOMPARE(d.state.form3.f7, std::int16_t(f7After));
        if (message.isEmpty()) {
            QVERIFY(d.t.boxes.shown.isEmpty());
        } else {
            QCOMPARE(d.t.boxes.shown.size(), 1);
            QCOMPARE(d.t.boxes.shown[0].prompt, message);
            QCOMPARE(d.t.boxes.shown[0].buttons, runtime::mb::OkOnly);
            QCOMPARE(d.t.boxes.shown[0].title, runtime::ApplicationTitle);
        }
        // OK never closes the dialog; the text stays as typed.
        QVERIFY(!d.closed());
        QVERIFY(f.isVisible());
        QCOMPARE(f.Text1.text(), text);
    }

    // OK resets Form3.f7, yet every OK of one opening stores the interval it
    // was opened for: a second OK from the viewer leaves the slideshow alone.
    void everyOkStoresTheIntervalTheDialogWasOpenedFor_data()
    {
        QTest::addColumn<int>("f7");
        QTest::addColumn<QString>("secondText");
        QTest::addColumn<int>("showsec");
        QTest::addColumn<int>("readsec");
        QTest::addColumn<QStringList>("prompts");
        // Opened with showsec 9 and readsec 8; the first OK stores 30.
        QTest::newRow("reading, then a reading value beyond the slideshow's range")
            << 2 << "100" << 9 << 100 << QStringList{};
        QTest::newRow("reading, then a value both would take") << 2 << "12" << 9 << 12 << QStringList{};
        QTest::newRow("slideshow, then a value out of its range")
            << 0 << "100" << 30 << 8 << QStringList{SlideshowRefusal};
        QTest::newRow("slideshow, then a value in its range") << 0 << "12" << 12 << 8 << QStringList{};
    }
    void everyOkStoresTheIntervalTheDialogWasOpenedFor()
    {
        QFETCH(int, f7);
        QFETCH(QString, secondText);
        QFETCH(int, showsec);
        QFETCH(int, readsec);
        QFETCH(QStringList, prompts);
        Dialog d;
        dialogs::Form7 &f = d.open(std::int16_t(f7), 9, 8);
        f.Text1.setText(QStringLiteral("30"));
        f.Command1_Click();
        QCOMPARE(d.state.form3.f7, std::int16_t(0));
        f.Text1.setText(secondText);
        f.Command1_Click();
        QCOMPARE(d.state.module1.showsec, showsec);
        QCOMPARE(d.state.module1.readsec, readsec);
        QCOMPARE(d.t.boxes.prompts(), prompts);
        QCOMPARE(d.state.form3.f7, std::int16_t(0));
    }

    void onlyDigitsAndBackspaceCanBeTyped()
    {
        Dialog d;
        dialogs::Form7 &f = d.open(0);
        f.show();
        f.Text1.clear();
        QTest::keyClicks(&f.Text1, QStringLiteral("1a-2.x 3Z+"));
        QCOMPARE(f.Text1.text(), QStringLiteral("123"));
        QTest::keyClick(&f.Text1, Qt::Key_Backspace);
        QCOMPARE(f.Text1.text(), QStringLiteral("12"));
        QTest::keyClick(&f.Text1, Qt::Key_Left);
        QTest::keyClicks(&f.Text1, QStringLiteral("5"));
        QCOMPARE(f.Text1.text(), QStringLiteral("152"));
    }

    // Key events as the X keyboard layer delivers them, with the cursor after
    // the first digit of "123".
    void keysEditTheBoxAsXDeliversThem_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("result");
        QTest::newRow("delete") << int(Qt::Key_Delete) << int(Qt::NoModifier) << "\x7f"
                                << "13";
        QTest::newRow("keypad delete") << int(Qt::Key_Delete) << int(Qt::KeypadModifier) << "\x7f"
                                       << "13";
        QTest::newRow("backspace") << int(Qt::Key_Backspace) << int(Qt::NoModifier) << "\b"
                                   << "23";
        QTest::newRow("a digit") << int(Qt::Key_7) << int(Qt::NoModifier) << "7"
                                 << "1723";
        QTest::newRow("a letter") << int(Qt::Key_A) << int(Qt::NoModifier) << "a"
                                  << "123";
    }
    void keysEditTheBoxAsXDeliversThem()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, text);
        QFETCH(QString, result);
        Dialog d;
        dialogs::Form7 &f = d.open(0);
        f.show();
        f.Text1.setText(QStringLiteral("123"));
        f.Text1.setCursorPosition(1);
        QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), text);
        QApplication::sendEvent(&f.Text1, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::KeyboardModifiers(modifiers), text);
        QApplication::sendEvent(&f.Text1, &release);
        QCOMPARE(f.Text1.text(), result);
    }

    void enterAndEscInTheTextBoxDoNothing_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("enter") << int(Qt::Key_Return) << int(Qt::NoModifier);
        QTest::newRow("keypad enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
        QTest::newRow("ctrl enter") << int(Qt::Key_Return) << int(Qt::ControlModifier);
        QTest::newRow("esc") << int(Qt::Key_Escape) << int(Qt::NoModifier);
    }
    void enterAndEscInTheTextBoxDoNothing()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        Dialog d;
        dialogs::Form7 &f = d.open(0);
        f.show();
        // An out-of-range value: a press of OK would show the refusal.
        f.Text1.setText(QStringLiteral("0"));
        QTest::keyClick(&f.Text1, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QVERIFY(d.t.boxes.shown.isEmpty());
        QCOMPARE(f.Text1.text(), QStringLiteral("0"));
        QVERIFY(f.isVisible());
        QVERIFY(!d.closed());
    }

    void escOnAButtonDoesNotCloseEither()
    {
        Dialog d;
        dialogs::Form7 &f = d.open(0);
        f.show();
        QTest::keyClick(&f.Command3, Qt::Key_Escape);
        QTest::keyClick(&f, Qt::Key_Escape);
        QVERIFY(f.isVisible());
        QVERIFY(!d.closed());
    }

    void enterPressesOnlyTheFocusedButton()
    {
        Dialog d;
        dialogs::Form7 &f = d.open(0);
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        f.Text1.setText(QStringLiteral("12"));
        f.Command1.setFocus();
        QTRY_VERIFY(f.Command1.hasFocus());
        QTest::keyClick(&f.Command1, Qt::Key_Return);
        QCOMPARE(d.state.module1.showsec, 12);
        QVERIFY(!d.closed());
    }

    void helpDoesNothing()
    {
        Dialog d;
        dialogs::Form7 &f = d.open(2, 9, 8);
        f.show();
        f.Text1.setText(QStringLiteral("30"));
        QTest::mouseClick(&f.Command2, Qt::LeftButton);
        QCOMPARE(d.state.module1.showsec, 9);
        QCOMPARE(d.state.module1.readsec, 8);
        QCOMPARE(d.state.form3.f7, std::int16_t(2));
        QVERIFY(d.t.boxes.shown.isEmpty());
        QVERIFY(f.isVisible());
    }

    void exitAndTheCloseBoxStoreNothing_data()
    {
        QTest::addColumn<bool>("byCloseBox");
        QTest::newRow("退出") << false;
        QTest::newRow("close box") << true;
    }
    void exitAndTheCloseBoxStoreNothing()
    {
        QFETCH(bool, byCloseBox);
        Dialog d;
        dialogs::Form7 &f = d.open(2, 9, 8);
        f.show();
        f.Text1.setText(QStringLiteral("30"));
        if (byCloseBox)
            f.close();
        else
            QTest::mouseClick(&f.Command3, Qt::LeftButton);
        QTRY_VERIFY(d.closed());
        QCOMPARE(d.state.module1.showsec, 9);
        QCOMPARE(d.state.module1.readsec, 8);
        QCOMPARE(d.state.form3.f7, std::int16_t(2));
        QVERIFY(d.t.boxes.shown.isEmpty());
    }

    void reopenedDialogShowsTheValueStoredBefore()
    {
        Dialog d;
        dialogs::Form7 &first = d.open(0);
        first.Text1.setText(QStringLiteral("15"));
        first.Command1_Click();
        first.Command3_Click();
        QTRY_VERIFY(d.closed());
        auto *again = d.t.context.registry.ensureAs<dialogs::Form7>(app::WindowId::Form7);
        QCOMPARE(again->Text1.text(), QStringLiteral("15"));
    }

    void mainWindowButtonOpensItModallyInSlideshowMode()
    {
        testing::TestContext t;
        auto *form1 = t.context.registry.ensureAs<app::Form1>(app::WindowId::Form1);
        t.context.state.module1.showsec = 0;
        QString shownText;
        bool modal = false;
        QTimer::singleShot(0, this, [&] {
            auto *dialog = t.context.registry.existingAs<dialogs::Form7>(app::WindowId::Form7);
            QVERIFY(dialog);
            modal = dialog->isModal() && dialog->isVisible();
            shownText = dialog->Text1.text();
            dialog->Text1.setText(QStringLiteral("3"));
            dialog->Command1_Click();
            dialog->Command3_Click();
        });
        form1->Command4_Click();
        QVERIFY(modal);
        QCOMPARE(shownText, QStringLiteral("4"));
        QCOMPARE(t.context.state.module1.showsec, 3);
        QVERIFY(!t.context.registry.existing(app::WindowId::Form7));
        // Reading f7 did not create the text viewer.
        QVERIFY(!t.context.registry.existing(app::WindowId::Form3));
    }
};

QTEST_MAIN(Form7Test)
#include "tst_intervaldialog.moc"
