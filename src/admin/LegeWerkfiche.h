#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tavisko {

class TableDataset;
class TDm1;

// The entry window for a new project ("Nieuwe werkfiche") of the administration: the
// project number and two descriptions, each typed small letter a to z shown as its
// capital. Created per use, so that it opens empty; closes with Accepted only when a
// number was typed, and the caller then reads the three texts. Writes nothing itself.
class TFrmLegeWerkfiche : public QDialog {
    Q_OBJECT
public:
    explicit TFrmLegeWerkfiche(QWidget *parent = nullptr);

    // The texts of EdOrdernummer, EdNaam and EdNummerplaat.
    QString projectNumber() const;
    QString description() const;
    QString secondDescription() const;

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void FormActivate();
    void BitBtn1Click();

    QPushButton *BitBtn2;
    QPushButton *BitBtn1;
    QLabel *Label1;
    QLineEdit *EdOrdernummer;
    QLabel *Label2;
    QLineEdit *EdNaam;
    QLabel *Label3;
    QLineEdit *EdNummerplaat;
};

// Appends a project to the projects dataset (table Tijdreg) from the texts of the new
// project window, posts it and reloads the dataset with the new project as its current
// record. A failing post throws DbError and leaves the record pending in the dataset.
void appendProject(TableDataset &projects, const QString &number, const QString &description, const QString &secondDescription);

// The administration's "new project": asks for the project in the new project window
// and appends it to the data module's projects when the window closes with OK.
// Throws DbError as appendProject does.
void newProject(TDm1 &dm, QWidget *parent);

} // namespace tavisko
