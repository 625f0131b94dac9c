// The on-screen keyboard as a person uses it: tapping keys, typing or scanning into
// the entry field, confirming and closing.
#include "support/Modal.h"
#include "terminal/keyboard.h"
#include "widgets/ImageBox.h"

#include <QAbstractButton>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace tavisko;

namespace {

class KeyboardTest : public ::testing::Test {
protected:
    // Taps the keys named in `keys`, separated by spaces.
    static void tap(QWidget *window, const char *keys)
    {
        // Splitting on single spaces gives one key name per word. An ASSERT inside this void
        // helper returns only from the helper, so the calling test carries on after a missing key.
        for (const QString &name : QString::fromLatin1(keys).split(u' ')) {
            auto *key = window->findChild<QAbstractButton *>(name);
            // The key's name is streamed with the failure, so the report shows which object name
            // no longer exists.
            ASSERT_TRUE(key) << name.toStdString();
            QTest::mouseClick(key, Qt::LeftButton);
        }
    }
    // Edit1 is the entry field that taps and typing go into; its focus and caret are what the
    // tests below check.
    static QLineEdit *entry(QWidget *window) { return window->findChild<QLineEdit *>(QStringLiteral("Edit1")); }

    // result is what useModally returned (QDialog::Accepted or Rejected in the cases below), and
    // text is the keyboard's text read after the window closed.
    struct Outcome {
        int result;
        QString text;
    };
    // Opens a keyboard window modally, lets `person` use it, and returns how it closed.
    Outcome use(const std::function<void(TFrmKeyboard &)> &configure, const std::function<void(QWidget *)> &person)
    {
        // The window is on the stack for the whole modal run, so its text can still be read once
        // useModally has returned.
        TFrmKeyboard keyboard;
        configure(keyboard);
        // The window and the person's actions go to useModally together; its return value is what
        // each case's expected result is compared with.
        const int result = useModally(keyboard, person);
        return {result, keyboard.text()};
    }
};

TEST_F(KeyboardTest, TappedKeysAppendAtTheEndWhateverTheCaret)
{
    TFrmKeyboard keyboard;
    keyboard.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&keyboard));
    QLineEdit *edit = entry(&keyboard);
    ASSERT_TRUE(edit);
    // The title, the outer size including the frame, and the entry's focus are all fixed for a
    // fresh window.
    EXPECT_EQ(keyboard.windowTitle(), QStringLiteral("T A V I S K O    S O F T"));
    EXPECT_EQ(keyboard.frameGeometry().size(), QSize(886, 355));
    EXPECT_EQ(QApplication::focusWidget(), edit);

    // The keys tapped, by name and separated by spaces, and the text they make.
    const struct {
        const char *keys;
        const char *text;
    } cases[] = {
        {"PUNT Btn5", ",5"},
        {"Btn1 plus Btn2", "1 + 2"},
        {"A Z E R T Y U I O P SpeedButton37 Q S D F G H J K L M W X C V B N", "AZERTYUIOP QSDFGHJKLMWXCVBN"},
        {"Btn0 Btn1 Btn2 Btn3 Btn4 Btn5 Btn6 Btn7 Btn8 Btn9", "0123456789"},
    };
    for (const auto &c : cases) {
        // BitBtn2 empties the entry before each case, as the next check confirms, so no case
        // builds on the previous one.
        tap(&keyboard, "BitBtn2");
        EXPECT_EQ(keyboard.text(), QString());
        tap(&keyboard, c.keys);
        EXPECT_EQ(keyboard.text(), QString::fromLatin1(c.text));
        EXPECT_EQ(QApplication::focusWidget(), edit) << "a key took the focus";
    }

    tap(&keyboard, "BitBtn2");
    QTest::keyClicks(edit, QStringLiteral("ab"));
    // The caret is moved before the "a" of "ab", yet the taps still land after the "b": the result
    // is "abX," and not "X,ab".
    edit->setCursorPosition(0);
    tap(&keyboard, "X PUNT");
    EXPECT_EQ(keyboard.text(), QStringLiteral("abX,"));
}

TEST_F(KeyboardTest, ClosesWithOkByButtonOrEnterAndWithCancelByTheCloseBoxOnly)
{
    const auto plain = [](TFrmKeyboard &) {};
    const struct {
        const char *name;
        std::function<void(TFrmKeyboard &)> configure;
        std::function<void(QWidget *)> person;
        int result;
        const char *text;
    } cases[] = {
        {"OK on an empty entry", plain, [](QWidget *w) { tap(w, "BitBtn1"); }, QDialog::Accepted, ""},
        {"masked entry", [](TFrmKeyboard &k) { k.setMasked(true); },
         [](QWidget *w) {
             // When masked, each character shows as an asterisk, while text() still returns the
             // three characters that were tapped.
             tap(w, "A B Btn1");
             EXPECT_EQ(entry(w)->displayText(), QStringLiteral("***"));
             tap(w, "BitBtn1");
         },
         QDialog::Accepted, "AB1"},
        {"scanned code ending with Enter", plain,
         [](QWidget *w) {
             QTest::keyClicks(entry(w), QStringLiteral("ab12"));
             // Return in the entry accepts the window, as a scanner does when it ends its code
             // with Enter.
             QTest::keyClick(entry(w), Qt::Key_Return);
         },
         QDialog::Accepted, "ab12"},
        {"Esc, then the close box", plain,
         [](QWidget *w) {
             tap(w, "Btn4");
             // Escape neither closes the window nor clears it. Only the close box rejects, and the
             // "4" typed before it is still returned.
             QTest::keyClick(entry(w), Qt::Key_Escape);
             EXPECT_TRUE(w->isVisible()) << "Esc closed the window";
             EXPECT_EQ(entry(w)->text(), QStringLiteral("4"));
             w->close();
         },
         QDialog::Rejected, "4"},
    };
    for (const auto &c : cases) {
        const Outcome outcome = use(c.configure, c.person);
        EXPECT_EQ(outcome.result, c.result) << c.name;
        EXPECT_EQ(outcome.text, QString::fromLatin1(c.text)) << c.name;
    }
}

TEST_F(KeyboardTest, EverySecondOpeningStartsEmpty)
{
    const auto plain = [](TFrmKeyboard &) {};
    // Each call to use builds a new window. The second one must start empty, with the focus on its
    // entry, after the first was accepted with "99".
    use(plain, [](QWidget *w) {
        tap(w, "Btn9 Btn9");
        tap(w, "BitBtn1");
    });
    use(plain, [](QWidget *w) {
        EXPECT_EQ(entry(w)->text(), QString());
        EXPECT_EQ(QApplication::focusWidget(), entry(w));
        tap(w, "BitBtn1");
    });
}

TEST_F(KeyboardTest, ShowsThePhotoItIsGivenUnlessHidden)
{
    // The 20 by 10 photo is smaller than its 105 by 86 box. Drawn at its own size and centred, red
    // covers rows 38 to 47, so the middle pixel is red and row 10 is not.
    QImage photo(20, 10, QImage::Format_RGB32);
    photo.fill(Qt::red);
    TFrmKeyboard keyboard;
    keyboard.setPrompt(QStringLiteral(" Geef het paswoord voor "));
    keyboard.setSubject(QStringLiteral("Jan"));
    keyboard.setPhoto(photo);
    keyboard.show();
    auto *foto = keyboard.findChild<ImageBox *>(QStringLiteral("DbFoto"));
    ASSERT_TRUE(foto);
    EXPECT_TRUE(foto->isVisible());
    EXPECT_EQ(foto->size(), QSize(105, 86));
    EXPECT_EQ(foto->image().size(), QSize(20, 10));
    const QImage shown = foto->grab().toImage();
    EXPECT_EQ(QColor(shown.pixel(shown.width() / 2, shown.height() / 2)), QColor(Qt::red));
    EXPECT_NE(QColor(shown.pixel(shown.width() / 2, 10)), QColor(Qt::red)) << "the photo is not centred";

    const auto *prompt = keyboard.findChild<QLabel *>(QStringLiteral("LblPaswoord"));
    const auto *subject = keyboard.findChild<QLabel *>(QStringLiteral("LblUser"));
    EXPECT_EQ(prompt->text(), QStringLiteral(" Geef het paswoord voor "));
    EXPECT_EQ(subject->text(), QStringLiteral("Jan"));
    // The subject label starts exactly where the prompt ends: its x equals the prompt's x plus the
    // prompt's width, so both read as one line.
    EXPECT_EQ(subject->mapTo(&keyboard, QPoint()).x(), prompt->mapTo(&keyboard, QPoint()).x() + prompt->width());

    // Hiding the photo keeps the image it was given; only the box stops showing.
    keyboard.setPhotoVisible(false);
    EXPECT_FALSE(foto->isVisible());
}

} // namespace
