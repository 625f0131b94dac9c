// What keeps a project, a category or an employee from being deleted, against a real
// server: the time lines that name it and the employees working on it now.
#include "admin/DeleteChecks.h"
#include "support/TestDatabase.h"

#include <functional>
#include <optional>

using namespace tavisko;

namespace {
// Every test starts from the three employees that SetUp adds: Jan (1), Piet (2) and Mieke (3). The
// helpers then add time lines or set an employee's status, and clear() undoes both between cases.
class DeleteCheckTest : public DbTest {
protected:
    void SetUp() override
    {
        // The ids are fixed so the tests can name employees by number; the expected messages list
        // names alphabetically, so "Jan, Mieke en Piet" comes out whatever the id order.
        db.sql().exec(QStringLiteral("INSERT INTO Users (Id, Naam) VALUES (1, 'Jan'), (2, 'Piet'), (3, 'Mieke')"));
    }
    // Adds `count` identical time lines for one order and category, all booked by Jan (UserID 1),
    // by selecting one row per number from the seq_1_to_N sequence table.
    void lines(const QString &order, int catId, int count)
    {
        // The order and category are bound as parameters, but the count is formatted into the
        // table name because a table name cannot be bound.
        db.sql().exec(QStringLiteral("INSERT INTO Tijdreglijn (Ordernummer, CatID, UserID, Usernaam) "
                                     "SELECT ?, ?, 1, 'Jan' FROM seq_1_to_%1")
                          .arg(count),
                      {order, catId});
    }
    // The employee's record as the floor leaves it: working, or stopped with the last
    // category kept.
    void employee(int id, const QString &status, const QString &projectnummer, int catId)
    {
        db.sql().exec(QStringLiteral("UPDATE Users SET Status = ?, Projectnummer = ?, CatId = ? WHERE Id = ?"),
                      {status, projectnummer, catId, id});
    }
    // Resets what the cases change: every time line is removed and every employee is left not
    // working, with no project and no category, so no case sees another's data.
    void clear()
    {
        db.sql().exec(QStringLiteral("TRUNCATE TABLE Tijdreglijn"));
        db.sql().exec(QStringLiteral("UPDATE Users SET Status = 'False', Projectnummer = '', CatId = NULL"));
    }
};
}

// Each case arranges a state and compares projectInUse for project 1 (number P1) with the expected
// refusal; std::nullopt means the project may be deleted.
TEST_F(DeleteCheckTest, ProjectIsInUseByItsTimeLinesAndTheEmployeesWorkingOnItNow)
{
    // Projects 2 and 3 have an empty and a NULL number; they are used after the table of cases.
    db.sql().exec(QStringLiteral("INSERT INTO Tijdreg (id, Nummer) VALUES (1, 'P1'), (2, ''), (3, NULL)"));
    const QString head = QStringLiteral("Project P1 kan niet verwijderd worden:");
    const struct {
        const char *name;
        std::function<void()> arrange;
        std::optional<QString> refusal;
    } cases[] = {
        {"nothing uses it", [] {}, std::nullopt},
        {"one line", [&] { lines(QStringLiteral("P1"), 1, 1); }, head + QStringLiteral("\n1 tijdlijn hoort bij dit project.")},
        {"lines of another project", [&] { lines(QStringLiteral("P10"), 1, 3); }, std::nullopt},
        {"lines in other letter case, which its lists show", [&] { lines(QStringLiteral("p1"), 1, 2); },
         head + QStringLiteral("\n2 tijdlijnen horen bij dit project.")},
        {"one working", [&] { employee(2, QStringLiteral("True"), QStringLiteral("P1"), 1); },
         head + QStringLiteral("\nPiet werkt nu aan dit project.")},
        {"lines and two working",
         [&] {
             // With 1250 lines the count is expected as "1.250", grouped with a dot.
             lines(QStringLiteral("P1"), 1, 1250);
             employee(2, QStringLiteral("True"), QStringLiteral("P1"), 1);
             // Jan works in category 2, yet he still blocks P1: working on a project is matched by
             // project number, not by category. Piet is set first but named second in the message.
             employee(1, QStringLiteral("True"), QStringLiteral("P1"), 2);
         },
         head + QStringLiteral("\n1.250 tijdlijnen horen bij dit project.\nJan en Piet werken nu aan dit project.")},
        {"three working",
         [&] {
             // With three names, the message joins the first two with a comma and puts "en" before
             // the last.
             for (int id : {1, 2, 3})
                 employee(id, QStringLiteral("True"), QStringLiteral("P1"), 1);
         },
         head + QStringLiteral("\nJan, Mieke en Piet werken nu aan dit project.")},
        {"stopped, or a status that is not exactly True",
         [&] {
             employee(1, QStringLiteral("False"), QStringLiteral("P1"), 1);
             employee(2, QStringLiteral("true"), QStringLiteral("P1"), 1);
         },
         std::nullopt},
    };
    // SCOPED_TRACE puts the case name in any failure. clear() runs before arrange() so that each
    // case starts from no lines and nobody working.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        clear();
        c.arrange();
        EXPECT_EQ(projectInUse(db.sql(), 1), c.refusal);
    }

    // Lines without a project belong to none: a project without a number may go, and
    // so may one that is gone already.
    clear();
    // An empty order number and an empty project must match neither project 2 (empty number) nor
    // project 3 (NULL number). Id 9 does not exist and is not refused either.
    lines(QString(), 1, 2);
    employee(1, QStringLiteral("True"), QString(), 1);
    for (const int id : {2, 3, 9})
        EXPECT_EQ(projectInUse(db.sql(), id), std::nullopt) << id;
}

TEST_F(DeleteCheckTest, CategoryIsInUseByItsTimeLinesAndTheEmployeesWorkingInItNow)
{
    // Category 4 has a NULL name, so its refusal (below) is expected to leave out the "(name)"
    // part that category 2 gets.
    db.sql().exec(QStringLiteral("INSERT INTO Categorie (Id, Categorie) VALUES (2, 'Montage'), (3, 'Spuitwerk'), (4, NULL)"));
    lines(QStringLiteral("P1"), 2, 250);
    // Mieke works on another project (P9) but in category 2, so she blocks the category.
    employee(3, QStringLiteral("True"), QStringLiteral("P9"), 2);
    employee(1, QStringLiteral("False"), QString(), 4);
    EXPECT_EQ(categoryInUse(db.sql(), 2),
              QStringLiteral("Categorie 2 (Montage) kan niet verwijderd worden:\n250 tijdlijnen horen bij deze categorie.\n"
                             "Mieke werkt nu in deze categorie."));
    EXPECT_EQ(categoryInUse(db.sql(), 3), std::nullopt);
    EXPECT_EQ(categoryInUse(db.sql(), 4), std::nullopt); // Jan stopped
    EXPECT_EQ(categoryInUse(db.sql(), 9), std::nullopt);
    // Working with no project still blocks the category in his CatId.
    employee(1, QStringLiteral("True"), QString(), 4);
    EXPECT_EQ(categoryInUse(db.sql(), 4),
              QStringLiteral("Categorie 4 kan niet verwijderd worden:\nJan werkt nu in deze categorie."));
}

// An employee goes only without time lines and while he does not work; the delete
// itself checks again under his row's lock.
TEST_F(DeleteCheckTest, EmployeeIsDeletedOnlyWithoutTimeLinesAndWhileHeDoesNotWork)
{
    lines(QStringLiteral("P1"), 2, 3); // Jan's
    employee(3, QStringLiteral("True"), QStringLiteral("P1"), 2);
    // Jan has the three lines, because lines() always books them for UserID 1.
    EXPECT_EQ(deleteEmployee(db.sql(), 1),
              QStringLiteral("Werknemer Jan kan niet verwijderd worden:\n3 tijdlijnen horen bij deze werknemer."));
    EXPECT_EQ(deleteEmployee(db.sql(), 3),
              QStringLiteral("Werknemer Mieke kan niet verwijderd worden:\nMieke werkt nu aan een project."));
    EXPECT_EQ(employeeInUse(db.sql(), 2), std::nullopt);
    // Piet has no lines and is not working, so he is deleted. The second delete finds no row and
    // is no refusal either.
    EXPECT_EQ(deleteEmployee(db.sql(), 2), std::nullopt);
    EXPECT_EQ(deleteEmployee(db.sql(), 2), std::nullopt); // gone already
    // After the refusals and the one delete, only Jan and Mieke remain, in id order.
    EXPECT_EQ(scalar(QStringLiteral("SELECT GROUP_CONCAT(Naam ORDER BY Id) FROM Users")).toString(), QStringLiteral("Jan,Mieke"));
}
