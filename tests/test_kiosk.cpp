// The terminal as a kiosk: full screen without a frame, and "Afsluiten" ends the
// program only after the administrator password; the real program, started as the
// kiosk's service starts it, tells the service manager when its window is up and
// pings the watchdog while it draws.
#include "app/Look.h"
#include "data/Administrators.h"
#include "data/Dm.h"
#include "support/Modal.h"
#include "support/NotifySocket.h"
#include "support/ProgramEnvironment.h"
#include "support/TestDatabase.h"
#include "support/TestFloor.h"
#include "terminal/Main.h"
#include "terminal/Paswoord.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>

#include <memory>

using namespace tavisko;
using namespace std::chrono_literals;

namespace {
const QString wrongPassword = QStringLiteral("  ! VERKEERD PASWOORD !\r          Probeer opnieuw");
const QString endQuestion =
    QStringLiteral("Bent je zeker om het programma af te sluiten? ! let op de gestarte tijden blijven doorlopen ");

class KioskTest : public DbTest {
protected:
    static void SetUpTestSuite() { applyLook(*qApp); }

    void SetUp() override
    {
        db.sql().exec(QStringLiteral("INSERT INTO `Default` (Naam, Paswoordcheck) VALUES ('Garage Peeters', 0)"));
        ASSERT_TRUE(addAdministrator(db.sql(), QStringLiteral("Marleen"), QStringLiteral("geheim1")).refused.isEmpty());
        db.sql().exec(QStringLiteral("INSERT INTO Categorie (Id, Categorie) VALUES (1, 'Montage')"));
        db.sql().exec(QStringLiteral("INSERT INTO Users (Naam, Paswoord) VALUES ('Jan', 'A1')"));
    }

    // The main screen in kiosk mode, as `tavisko --kiosk` shows it.
    void openKiosk()
    {
        dm = std::make_unique<TDm1>(db.settings());
        floor = std::make_unique<TestFloor>(db.settings());
        main = std::make_unique<TFrmMain>(*dm, **floor);
        main->showKiosk();
        QApplication::setActiveWindow(main.get());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    }

    // Taps Afsluiten and types `typed` into the password prompt followed by Enter,
    // then closes the prompt with Esc if it is still open. Every message box is
    // answered (a refused password with OK, the question whether to end with "Ja"),
    // also one that comes without the prompt. Returns the texts of the boxes.
    QStringList quitWith(const QString &typed)
    {
        QStringList shown;
        QPointer<QTimer> messages;
        answerMessages(shown, messages);
        const QPointer<QTimer> prompt = whenModalOpens<TFormPAS>([&](TFormPAS *window) {
            auto *entry = window->findChild<QLineEdit *>(QStringLiteral("Edit1"));
            QTest::keyClicks(entry, typed);
            QTest::keyClick(entry, Qt::Key_Return);
            if (window->isVisible())
                QTest::keyClick(entry, Qt::Key_Escape);
        });
        QTest::mouseClick(main->findChild<QAbstractButton *>(QStringLiteral("BtnAfsluiten")), Qt::LeftButton);
        delete prompt;
        delete messages;
        EXPECT_EQ(shown.contains(endQuestion), !main->isVisible()) << "the program ends only after its question";
        return shown;
    }
    static void answerMessages(QStringList &shown, QPointer<QTimer> &watch)
    {
        watch = whenModalOpens<QMessageBox>([&shown, &watch](QMessageBox *box) {
            shown << box->text();
            if (box->text() == endQuestion)
                box->button(QMessageBox::Yes)->click();
            else
                box->accept();
            answerMessages(shown, watch);
        });
    }

    std::unique_ptr<TDm1> dm;
    std::unique_ptr<TestFloor> floor;
    std::unique_ptr<TFrmMain> main;
};
}

TEST_F(KioskTest, FillsTheScreenWithoutAFrame)
{
    openKiosk();
    EXPECT_TRUE(main->isFullScreen());
    EXPECT_TRUE(main->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(main->geometry(), main->screen()->geometry());
}

TEST_F(KioskTest, AfsluitenEndsTheProgramOnlyAfterTheAdministratorPassword)
{
    openKiosk();
    // A wrong password is told as the administration's prompt tells it, and the
    // program stays; so it does when the prompt is left without one.
    EXPECT_EQ(quitWith(QStringLiteral("geheim2")), QStringList{wrongPassword});
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(quitWith(QString()), QStringList{wrongPassword});
    EXPECT_TRUE(main->isVisible());

    // The right one leads to the question every terminal asks before it ends.
    EXPECT_EQ(quitWith(QStringLiteral("geheim1")), QStringList{endQuestion});
    EXPECT_FALSE(main->isVisible());
}

// As the kiosk's service runs it: READY=1 once its window is up, then the watchdog's
// pings at half the interval asked for, and an orderly end when the service stops it.
TEST_F(KioskTest, TheProgramTellsTheServiceManagerItIsUpAndPingsItsWatchdog)
{
    NotifySocket manager;
    QTemporaryDir home;
    QProcessEnvironment env = programEnvironment(db.settings(), home.path());
    env.insert(QStringLiteral("NOTIFY_SOCKET"), manager.path());
    env.insert(QStringLiteral("WATCHDOG_USEC"), QStringLiteral("1000000"));
    QProcess tavisko;
    tavisko.setProcessEnvironment(env);
    tavisko.setProcessChannelMode(QProcess::MergedChannels);
    tavisko.start(QStringLiteral(TAVISKO_EXECUTABLE), {QStringLiteral("--kiosk")});
    ASSERT_TRUE(tavisko.waitForStarted());

    const bool ready = waitFor([&] { return !manager.arrivals("READY=1").empty(); }, 30000);
    const bool pinged = ready && waitFor([&] { return manager.arrivals("WATCHDOG=1").size() >= 3; }, 5000);
    tavisko.terminate();
    ASSERT_TRUE(tavisko.waitForFinished(10000));
    const QString said = QString::fromLocal8Bit(tavisko.readAll());
    ASSERT_TRUE(ready) << qPrintable(said);
    ASSERT_TRUE(pinged) << qPrintable(said);
    auto previous = manager.arrivals("READY=1").front();
    for (const auto &ping : manager.arrivals("WATCHDOG=1")) {
        EXPECT_GT(ping - previous, 250ms);
        EXPECT_LT(ping - previous, 1000ms);
        previous = ping;
    }
    EXPECT_EQ(tavisko.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(tavisko.exitCode(), 0) << qPrintable(said);
}
