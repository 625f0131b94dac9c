/*
 * Implements the new-project entry window and the step that appends the typed project to the
 * projects dataset. newProject creates the window on each call and runs it modally. Only on
 * Accepted does it pass the three texts to appendProject, which fills one new record, posts it and
 * refreshes. The window refuses OK while the project number is empty, and it puts the focus back
 * on that box whenever it is activated.
 */
#include "admin/LegeWerkfiche.h"

#include "data/Dm.h"
#include "data/Tables.h"
#include "widgets/CapitalsTyping.h"
#include "widgets/Pictures.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

namespace tavisko {

namespace {

// Written as both the customer name and its pure form when no description was typed.
const QString noCustomer = QStringLiteral("Geen klant ingegeven");

} // namespace

TFrmLegeWerkfiche::TFrmLegeWerkfiche(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Nieuwe werkfiche"));
    // Only a title bar with a system menu and a close button, and no other window buttons.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    QFont bold = font();
    bold.setBold(true);
    // Set on the dialog, the bold font is inherited by every child label, box and button.
    setFont(bold);

    auto *column = new QVBoxLayout(this);

    // Added to the column first, the button row sits above the three boxes, pushed to the right by
    // the stretch.
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BitBtn2 = new QPushButton(picture(Picture::Cancel), QStringLiteral("Cancel"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(BitBtn2);
    BitBtn1 = new QPushButton(picture(Picture::Ok), QStringLiteral("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    // Enter in any box triggers BitBtn1Click.
    BitBtn1->setDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmLegeWerkfiche::BitBtn1Click);
    buttons->addWidget(BitBtn1);
    column->addLayout(buttons);

    // Room for a whole description of the projects table.
    const int boxWidth = fontMetrics().averageCharWidth() * 50;
    // The key filter of the three boxes (EdNaamKeyPress): small letters typed become
    // capitals.
    auto *EdNaamKeyPress = new CapitalsTyping(this);
    // Creates a label and its box and stores both in the members passed by reference. It then
    // stacks them in the column. All three boxes share the one key filter.
    auto addBox = [this, column, boxWidth, EdNaamKeyPress](const QString &caption, const char *labelName, const char *boxName,
                                                           QLabel *&label, QLineEdit *&box) {
        label = new QLabel(caption, this);
        label->setObjectName(QString::fromLatin1(labelName));
        box = new QLineEdit(this);
        box->setObjectName(QString::fromLatin1(boxName));
        box->setMinimumWidth(boxWidth);
        box->installEventFilter(EdNaamKeyPress);
        label->setBuddy(box);
        column->addWidget(label);
        column->addWidget(box);
    };
    addBox(QStringLiteral("Projectnummer"), "Label1", "EdOrdernummer", Label1, EdOrdernummer);
    addBox(QStringLiteral("Project Omschrijving"), "Label2", "EdNaam", Label2, EdNaam);
    addBox(QStringLiteral("Tweede omschrijving"), "Label3", "EdNummerplaat", Label3, EdNummerplaat);

    // Tab runs through the boxes, then OK, then Cancel, although Cancel is laid out left of OK.
    setTabOrder(EdOrdernummer, EdNaam);
    setTabOrder(EdNaam, EdNummerplaat);
    setTabOrder(EdNummerplaat, BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);
    EdOrdernummer->setFocus();
}

QString TFrmLegeWerkfiche::projectNumber() const
{
    return EdOrdernummer->text();
}

QString TFrmLegeWerkfiche::description() const
{
    return EdNaam->text();
}

QString TFrmLegeWerkfiche::secondDescription() const
{
    return EdNummerplaat->text();
}

bool TFrmLegeWerkfiche::event(QEvent *event)
{
    // Runs on every activation, also when the window regains it after a message box.
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return QDialog::event(event);
}

void TFrmLegeWerkfiche::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only a show the program itself causes centres the window. Spontaneous ones, sent by the
    // window system, leave it where it is.
    if (event->spontaneous())
        return;
    if (const QScreen *desktop = screen()) {
        QRect frame = frameGeometry();
        // Centres the whole frame, title bar included, on the full geometry of the screen the
        // dialog is on.
        frame.moveCenter(desktop->geometry().center());
        move(frame.topLeft());
    }
}

void TFrmLegeWerkfiche::FormActivate()
{
    EdOrdernummer->setFocus();
}

void TFrmLegeWerkfiche::BitBtn1Click()
{
    // Only an empty text is refused; a box holding just spaces passes.
    if (EdOrdernummer->text().isEmpty()) {
        QMessageBox::information(this, windowTitle(), QStringLiteral("Je moet een ordernummer intypen"));
        // Not every platform hands the activation back to the window under a closed
        // message, and the activation is what puts the focus on the missing number.
        activateWindow();
        return;
    }
    accept();
}

void appendProject(TableDataset &projects, const QString &number, const QString &description, const QString &secondDescription)
{
    // The setValue calls below fill the new record that append makes current.
    projects.append();
    projects.setValue(TijdregField::Nummer, number);
    if (!description.isEmpty()) {
        projects.setValue(TijdregField::Klantnaam, description);
        projects.setValue(TijdregField::Naampure, TDm1::DelTekens(description));
        projects.setValue(TijdregField::Chassisnummer, secondDescription);
    } else {
        projects.setValue(TijdregField::Klantnaam, noCustomer);
        projects.setValue(TijdregField::Naampure, noCustomer);
    }
    // An empty second description is stored as one space, never as an empty text.
    projects.setValue(TijdregField::Nummerplaat, secondDescription.isEmpty() ? QStringLiteral(" ") : secondDescription);
    projects.post();
    // Shows what other office PCs changed meanwhile; the reload keeps the new project
    // current by its key.
    projects.refresh();
}

void newProject(TDm1 &dm, QWidget *parent)
{
    // A fresh window per call, so the boxes start empty; Accepted comes only through BitBtn1Click
    // with a number typed.
    TFrmLegeWerkfiche form(parent);
    if (form.exec() == QDialog::Accepted)
        appendProject(dm.TTijdreg, form.projectNumber(), form.description(), form.secondDescription());
}

} // namespace tavisko
