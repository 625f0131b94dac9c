#pragma once

#include "data/Administrators.h"
#include "data/Punch.h"

#include <QHash>
#include <QImage>
#include <QMainWindow>
#include <QTimer>

#include <functional>
#include <optional>

class QHBoxLayout;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QToolButton;

namespace tavisko {

class ElidedLabel;
class Floor;
class TDm1;
class TileGrid;

// The terminal's main screen and the program's main window: the employees as tiles,
// after a tap (and the password, when asked) the projects as tiles, with start (F1),
// stop (F4), article booking and back (Esc). Every punch is taken at its press and
// handed to the floor, which applies it on a thread of its own: the screen never
// waits on the database. The tiles follow the employees as the floor reads them
// every second, with each punch still waiting for the database marked on its tile;
// while no server answers, a notice beside the scan field says so and the floor
// goes on taking punches. Borrows the data module and the floor, which outlive it;
// the clock is injectable for tests.
class TFrmMain : public QMainWindow {
    Q_OBJECT
public:
    // Opens the administration window modally over `parent` for the administrator
    // signed in and returns when it has closed. The terminal does not know that window:
    // the program hands it this.
    using OpenAdministration = std::function<void(QWidget *parent, const Administrator &signedIn)>;

    TFrmMain(TDm1 &dm, Floor &floor, OpenAdministration administration = {}, Clock clock = &QDateTime::currentDateTime,
             QWidget *parent = nullptr);

    // Rows of the project grid for a number of projects: room for all without scrolling.
    static int projectRows(int projectCount);
    // The date label's text for a date: the long date, first letter capital, at most
    // 31 characters.
    static QString dateLabel(const QDate &date);

    // The employee grid and its header, the project grid with its buttons, the focus
    // in the scan field with its text selected.
    void showEmployeeGrid();
    void showProjectGrid();
    void focusScanField();
    // Full screen without a frame, for a terminal the floor must not leave: from now
    // on Afsluiten asks for the administrator password first.
    void showKiosk();

    // Handlers, by the control and event they serve.
    void FormActivate();
    // F1, F4 and Esc; true when the key was one of them.
    bool FormKeyDown(QKeyEvent *key);
    void Timer1Timer();
    void GridUsersClick();
    void GridOrdersClick();
    void BtnStartClick();
    void BtnStopClick();
    void BtnScannenClick();
    void SpeedButton1Click();
    void BtnEscapeClick();
    void BtnAfsluitenClick();
    void allestoppenClick();
    // "&Parameters en Printen": the administrator's password, then the administration
    // for him.
    void ParametersClick();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildHeader(QWidget *parent);
    QHBoxLayout *buildButtons(QWidget *parent);
    QHBoxLayout *buildScanField(QWidget *parent);
    void buildGrids(QWidget *parent, const QFont &bold);
    void FormCreate();
    void enterProjectGrid();
    bool passwordAccepted();
    // The administrator whose password was given at the prompt, or the first
    // administrator chosen where there is none; none when the prompt was cancelled.
    std::optional<Administrator> adminPasswordGiven();
    void followFloor();
    // Takes a punch made at the press, back on the employee grid.
    void punch(const Punch &punch);
    // The tiles a punch marks, painted again.
    void repaintTiles(const Punch &punch);
    // What the tile of an employee says of his punches that wait for the database.
    QStringList pendingLines(int userId) const;
    void showConnection();

    TDm1 &m_dm;
    Floor &m_floor;
    OpenAdministration m_administration;
    Clock m_clock;
    bool m_kiosk = false;
    QTimer Timer1;
    QHash<int, QImage> m_photos;

    ElidedLabel *Label2;
    ElidedLabel *lblKop;
    ElidedLabel *Label3;
    QToolButton *BtnStart;
    QToolButton *BtnStop;
    QToolButton *BtnScannen;
    QToolButton *SpeedButton1;
    QToolButton *BtnEscape;
    QToolButton *BtnAfsluiten;
    QLineEdit *scanveld;
    QLabel *lblVerbinding;
    TileGrid *GridUsers;
    TileGrid *GridOrders;
};

} // namespace tavisko
