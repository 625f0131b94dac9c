#pragma once

#include <QDialog>

#include <functional>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace tavisko {

class DbGrid;
class TDm1;
class UpDown;

// The article search of the terminal: the employee searches the data module's
// TArtikelen (the grid follows its current record), adds articles with a quantity to
// a list of booked lines, and closes with OK or cancel. Created per use. OK hands
// the booking text to the caller's `book`, and the window closes only when that took
// it: when it could not, the list stays for another try, so that nothing the
// employee chose is lost without his knowing. The window itself writes nothing to
// the database and leaves TArtikelen where the user left it. Borrows the data module.
// Sizes in pixels.
class TZkPartsForm : public QDialog {
    Q_OBJECT
public:
    // Takes a booking text; false when it could not (and the user was told why).
    using Book = std::function<bool(const QString &bookingText)>;

    TZkPartsForm(TDm1 &dm, Book book = {}, QWidget *parent = nullptr);

    // The booked list as the text stored in the employee's Artikelnummer; read it
    // after exec() returned Accepted.
    QString bookingText() const;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void EditZoekChange();
    void EditZoekKeyDown(int key);
    // Enter in the search field. A barcode scanner ends every code with it: when the
    // text names the article found, that article is added (with the quantity shown)
    // and the window stays open for the next scan. Returns false when the Enter is
    // to close the window with OK as usual.
    bool EditZoekEnter();
    void SpeedButton2Click();
    void SpeedButton1Click();
    void BitBtnOKClick();
    void FormActivate();
    // What the arrows of UpDown1 do: the number shown in EditAantal by `delta`.
    void stepQuantity(int delta);

    TDm1 &m_dm;
    Book m_book;
    QLineEdit *EditZoek;
    QLineEdit *EditAantal;
    UpDown *UpDown1;
    QToolButton *SpeedButton2;
    QToolButton *SpeedButton1;
    QPushButton *BitBtn1;
    QPushButton *BitBtnOK;
    QPlainTextEdit *memo1;
    DbGrid *DBGrid3;
    // The arrows' number when EditAantal shows none (as the arrows of the platform
    // do: they remember where they stood).
    int m_quantity = 1;
};

} // namespace tavisko
