// Generated passwords: what they are made of, and that no two employees get the same
// one, not even when two workstations generate at the same moment.
#include "admin/PasswordGenerator.h"
#include "db/DbError.h"
#include "support/TestDatabase.h"

#include <QHash>

#include <atomic>
#include <chrono>
#include <exception>
#include <memory>
#include <semaphore>
#include <thread>
#include <utility>

using namespace tavisko;

namespace {

// A source that draws the given passwords in turn, one character per call.
RandomBelow drawing(const QStringList &passwords)
{
    // The scripted passwords become one run of characters, and the position lives behind a shared
    // pointer, so every copy of the returned source moves through the same script.
    auto characters = std::make_shared<QString>(passwords.join(QString()));
    auto next = std::make_shared<qsizetype>(0);
    return [characters, next](int bound) {
        // Each draw must ask for the whole alphabet, and it returns the index of the next scripted
        // character, which randomPassword maps back to that character; with the alphabet
        // "123456789ABC…", a scripted 'A' gives 9.
        EXPECT_EQ(bound, passwordAlphabet.size());
        // A script that runs out records a failure and returns 0 instead of reading past the end.
        if (*next == characters->size()) {
            ADD_FAILURE() << "drew more than " << characters->size() << " characters";
            return 0;
        }
        return int(passwordAlphabet.indexOf(characters->at((*next)++)));
    };
}

class PasswordTest : public DbTest {
protected:
    int addEmployee(const QString &name, const QString &password)
    {
        return db.sql()
            .exec(QStringLiteral("INSERT INTO Users (Naam, Paswoord) VALUES (?, ?)"), {name, password})
            .lastInsertId.toInt();
    }
    QString passwordOf(int id) { return scalar(QStringLiteral("SELECT Paswoord FROM Users WHERE Id = ?"), {id}).toString(); }
    int sharedPasswords()
    {
        // Counts the password values held by more than one user; the binary cast makes the
        // comparison case-sensitive, so "RACE2345" and "race2345" are not counted as a shared
        // value.
        return scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM Users GROUP BY CAST(Paswoord AS BINARY) "
                                     "HAVING COUNT(*) > 1) AS shared"))
            .toInt();
    }
};

} // namespace

TEST(PasswordCharacters, DrawsAreIndexesIntoTheAlphabetInDrawingOrder)
{
    int next = 0;
    // Draws 0, 1, 2 … against a bound of 33 give back the alphabet in order, so each draw indexes
    // the alphabet directly and draws are used in the order they are made.
    const QString text = randomPassword(int(passwordAlphabet.size()), [&](int bound) {
        EXPECT_EQ(bound, 33);
        return next++;
    });
    EXPECT_EQ(text, QStringLiteral("123456789ABCDEFGHJKLMNPQRSTUVWXYZ"));
    // A length of zero makes no draw and gives an empty password.
    EXPECT_EQ(randomPassword(0, [](int) { return 0; }), QString());
}

TEST(PasswordCharacters, SystemDrawsAreEightCharactersSpreadEvenlyOverTheAlphabet)
{
    constexpr int passwords = 2000;
    QHash<QChar, int> seen;
    const RandomBelow random = systemRandom();
    for (int i = 0; i < passwords; ++i) {
        const QString password = randomPassword(passwordLength, random);
        ASSERT_EQ(password.size(), 8);
        for (const QChar c : password) {
            ASSERT_TRUE(passwordAlphabet.contains(c)) << password.toStdString();
            ++seen[c];
        }
    }
    EXPECT_FALSE(seen.contains(u'0') || seen.contains(u'I') || seen.contains(u'O'));
    // 16000 characters give each of the 33 about 485 times, give or take 22.
    ASSERT_EQ(seen.size(), 33);
    for (auto it = seen.cbegin(); it != seen.cend(); ++it) {
        EXPECT_GT(it.value(), 300) << QString(it.key()).toStdString();
        EXPECT_LT(it.value(), 700) << QString(it.key()).toStdString();
    }
}

TEST(PasswordCharacters, TwoFreshSourcesDrawDifferentPasswords)
{
    // A fixed seed would give every run of the program the same first password.
    EXPECT_NE(randomPassword(passwordLength, systemRandom()), randomPassword(passwordLength, systemRandom()));
}

TEST_F(PasswordTest, APasswordSomeoneHoldsIsDrawnAgain)
{
    const struct {
        const char *what;
        QString own;
        QStringList others;
        QStringList draws;
    } cases[] = {
        {"another employee holds it",
         QString(),
         {QStringLiteral("RACE2345")},
         {QStringLiteral("RACE2345"), QStringLiteral("NEXT6789")}},
        {"his own old password", QStringLiteral("RACE2345"), {}, {QStringLiteral("RACE2345"), QStringLiteral("NEXT6789")}},
        {"several held, some twice",
         QStringLiteral("OLD"),
         {QStringLiteral("RACE2345"), QStringLiteral("RACE2345"), QStringLiteral("NEXT6789"), QString()},
         {QStringLiteral("RACE2345"), QStringLiteral("NEXT6789"), QStringLiteral("LAST1234")}},
        {"held in other case only", QStringLiteral("OLD"), {QStringLiteral("race2345")}, {QStringLiteral("RACE2345")}},
    };
    // In each case every draw but the last is held by someone, so the last draw is the password
    // that must be given.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        db.sql().exec(QStringLiteral("DELETE FROM Users"));
        const int jan = addEmployee(QStringLiteral("Jan"), c.own);
        for (const QString &password : c.others)
            addEmployee(QStringLiteral("Other"), password);

        // Jan's own old password counts as held, but a value held only in another case does not,
        // so the fourth case is accepted at its first draw.
        EXPECT_EQ(giveNewPassword(db.sql(), jan, drawing(c.draws)), c.draws.last());
        EXPECT_EQ(passwordOf(jan), c.draws.last());
        QStringList othersNow;
        for (const QVariantList &row :
             db.sql().exec(QStringLiteral("SELECT Paswoord FROM Users WHERE Id <> ? ORDER BY Id"), {jan}).rows)
            othersNow << row.first().toString();
        // Other employees keep their passwords unchanged, duplicates and empty ones included.
        EXPECT_EQ(othersNow, c.others);
    }
}

TEST_F(PasswordTest, NothingIsWrittenWhenNoPasswordCanBeGiven)
{
    const int jan = addEmployee(QStringLiteral("Jan"), QStringLiteral("OLD"));
    addEmployee(QStringLiteral("Piet"), QStringLiteral("RACE2345"));

    int draws = 0;
    // Every attempt draws the taken RACE2345, and the counter shows that all passwordDraws
    // attempts of passwordLength characters each were drawn before giving up.
    const RandomBelow alwaysTaken = [&, inner = drawing(QStringList(passwordDraws, QStringLiteral("RACE2345")))](int bound) {
        ++draws;
        return inner(bound);
    };
    EXPECT_THROW(giveNewPassword(db.sql(), jan, alwaysTaken), DbError);
    EXPECT_EQ(draws, passwordDraws * passwordLength);
    EXPECT_EQ(passwordOf(jan), QStringLiteral("OLD"));

    // The empty script makes any draw a failure, so an unknown employee must be refused before a
    // single character is drawn.
    EXPECT_THROW(giveNewPassword(db.sql(), jan + 100, drawing({})), DbError);
    // The failed calls leave no transaction open behind them.
    EXPECT_FALSE(db.sql().inTransaction());
    EXPECT_EQ(sharedPasswords(), 0);
}

TEST_F(PasswordTest, TwoWorkstationsGeneratingAtOnceNeverGiveOnePasswordTwice)
{
    const int jan = addEmployee(QStringLiteral("Jan"), QString());
    const int piet = addEmployee(QStringLiteral("Piet"), QString());
    const ConnectionSettings settings = db.settings();
    Database b(settings);
    b.open();
    // B's server connection id, used to find B's transaction in INNODB_TRX.
    const QVariant bThread = b.exec(QStringLiteral("SELECT CONNECTION_ID()")).rows.first().first();

    // Lets the main thread start B only once A is inside its first draw, so that B's check meets
    // A's open transaction.
    std::binary_semaphore aDrawing(0);
    std::atomic<bool> bDone = false;
    bool bWaited = false;
    QString aGot;
    // Workstation A, on a connection of its own thread (a Qt SQL connection belongs to
    // the thread that made it), keeps its transaction open at its first draw until B
    // is waiting for it, or B has finished without waiting.
    std::thread a([&] {
        Database own(settings);
        // A second connection for polling, because own is busy inside giveNewPassword at the time.
        Database watch(settings);
        own.open();
        watch.open();
        bool first = true;
        const RandomBelow script = drawing({QStringLiteral("RACE2345"), QStringLiteral("AAAA1111")});
        const RandomBelow holdOpen = [&](int bound) {
            // Only the first draw holds; every later draw goes straight to the script.
            if (std::exchange(first, false)) {
                aDrawing.release();
                const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
                // Waiting ends when B is seen in LOCK WAIT, when B has finished, or after 20
                // seconds.
                while (!bDone && !bWaited && std::chrono::steady_clock::now() < until) {
                    // The server refreshes its table of transactions only when nobody
                    // has read it for 100 ms: poll more slowly than that.
                    std::this_thread::sleep_for(std::chrono::milliseconds(150));
                    bWaited = watch
                                  .exec(QStringLiteral("SELECT 1 FROM information_schema.INNODB_TRX "
                                                       "WHERE trx_mysql_thread_id = ? AND trx_state = 'LOCK WAIT'"),
                                        {bThread})
                                  .rows.size()
                        == 1;
                }
            }
            return script(bound);
        };
        EXPECT_NO_THROW(aGot = giveNewPassword(own, jan, holdOpen));
        // If giveNewPassword ended without drawing at all, the semaphore is still released, so the
        // main thread's acquire cannot block forever.
        if (first)
            aDrawing.release();
    });
    aDrawing.acquire();
    QString bGot;
    // B also draws RACE2345 first; A's transaction gives it to Jan, so B must draw again and ends
    // with BBBB2222.
    EXPECT_NO_THROW(bGot = giveNewPassword(b, piet, drawing({QStringLiteral("RACE2345"), QStringLiteral("BBBB2222")})));
    // Lets A stop waiting when B finished without ever waiting.
    bDone = true;
    a.join();

    // Without the observed lock wait, the two workstations never met, and the rest of the checks
    // would prove nothing about generating at the same moment.
    EXPECT_TRUE(bWaited) << "B's check did not meet A's open transaction";
    EXPECT_EQ(aGot, QStringLiteral("RACE2345"));
    EXPECT_EQ(bGot, QStringLiteral("BBBB2222"));
    EXPECT_EQ(passwordOf(jan), aGot);
    EXPECT_EQ(passwordOf(piet), bGot);
    EXPECT_EQ(sharedPasswords(), 0);
}
