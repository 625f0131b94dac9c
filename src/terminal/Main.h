#pragma once

#include "terminal/Registration.h"
#include "widgets/BusyPointer.h"

#include <QMainWindow>
#include <QTimer>

#include <functional>
#include <optional>

class QHBoxLayout;
class QKeyEvent;
class QLineEdit;
class QToolButton;

namespace tavisko {

class ElidedLabel;
class TDm1;
class TileGrid;

// The terminal's main screen and the program's main window: the employees as tiles,
// after a tap (and the password, when asked) the projects as tiles, with start (F1),
// stop (F4), article booking and back (Esc). A one-second tick runs the clock and
// reloads the employees so that other terminals' starts and stops show. Borrows the
// data module, which outlives it; the clock is injectable for tests.
class TFrmMain : public QMainWindow {
    Q_OBJECT
public:
    // Opens the administration window modally over `parent` and returns when it has
    // closed. The terminal does not know that window: the program hands it this.
    using OpenAdministration = std::function<void(QWidget *parent)>;

    explicit TFrmMain(TDm1 &dm, OpenAdministration administration = {}, Clock clock = &QDateTime::currentDateTime,
                      QWidget *parent = nullptr);

    // Rows of the project grid for a number of projects: room for all without scrolling.
    static int projectRows(int projectCount);
    // The date label's text for a date: the long date, first letter capital, at most
    // 31 characters.
    static QString dateLabel(const QDate &date);

    // Employee grid / project grid / focus to the scan field.
    void visible();
    void unvisible();
    void setfocus();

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
    // "&Parameters en Printen": the administrator password, then the administration.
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

    TDm1 &m_dm;
    OpenAdministration m_administration;
    Clock m_clock;
    std::optional<BusyPointer> m_busy; // while the registration core says it is busy
    Registration m_registration;
    QTimer Timer1;
    bool m_outage = false; // the last reload failed and its box was shown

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
    TileGrid *GridUsers;
    TileGrid *GridOrders;
};

} // namespace tavisko
