#include "admin/Employees.h"

#include "data/Tables.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "widgets/BusyPointer.h"
#include "widgets/Guard.h"

#include <QBuffer>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tavisko {

namespace {

// The stored size of the name column, in characters, as the table declares it.
int nameSize()
{
    const FieldList fields = usersFields();
    const auto naam =
        std::find_if(fields.cbegin(), fields.cend(), [](const Field &field) { return field.name == UsersField::Naam; });
    return naam->size;
}

// Why `name` (trimmed) cannot be employee `ownId`'s name, or nothing. The comparison
// is the server's, as the terminal and the reports find an employee by name: a name
// that differs only in letter case or accents would be the same one there.
QString nameRefusal(Database &db, const QString &name, int ownId)
{
    if (name.isEmpty())
        return QStringLiteral("Geef de naam van de werknemer.");
    if (name.toUcs4().size() > nameSize())
        return QStringLiteral("Een naam heeft ten hoogste %1 tekens.").arg(nameSize());
    // Employees out of service leave their names free: a newcomer may bear the name
    // of someone who left years ago, whose time lines keep their own employee.
    const SqlResult same = db.exec(QStringLiteral("SELECT %1 FROM %2 WHERE %1 = ? AND %3 <> ? AND %4 IS NULL LIMIT 1")
                                       .arg(UsersField::Naam, TableName::Users, UsersField::Id, UsersField::UitDienst),
                                   {name, ownId});
    if (!same.rows.isEmpty())
        return QStringLiteral("Er is al een werknemer met de naam %1. Kies een andere naam.")
            .arg(same.rows.first().first().toString());
    return {};
}

QVariant photoValue(const QByteArray &photo)
{
    return photo.isEmpty() ? QVariant(QMetaType::fromType<QByteArray>()) : QVariant(photo);
}

} // namespace

std::optional<QByteArray> photoForStorage(const QString &file, QString *why)
{
    QImageReader reader(file);
    reader.setAutoTransform(true);
    // A large picture is decoded at once at a half, a quarter or an eighth of its size,
    // the smallest of them that still covers the stored size either way up: a JPEG
    // decoder makes those fractions while it reads the file, for less than a whole
    // decode, where any other size costs a whole decode and a scaling on top.
    const QSize full = reader.size();
    const int longerSide = std::max(storedPhotoSize.width(), storedPhotoSize.height());
    int fraction = 1;
    while (fraction < 8 && std::min(full.width(), full.height()) / (2 * fraction) >= longerSide)
        fraction *= 2;
    if (fraction > 1)
        reader.setScaledSize(full / fraction);
    const QImage picture = reader.read();
    if (picture.isNull()) {
        if (why)
            *why = QStringLiteral("Het bestand %1 is geen foto die dit programma kan lezen (JPEG of PNG).")
                       .arg(QDir::toNativeSeparators(file));
        return std::nullopt;
    }

    // Scaled to cover the stored size, then the middle cut out: the photo box shows a
    // face, which is rarely at a picture's edge.
    const QImage covering = picture.scaled(storedPhotoSize, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    QImage photo(storedPhotoSize, QImage::Format_RGB32);
    // A JPEG has no transparency: what a PNG leaves open shows white, as on paper.
    photo.fill(Qt::white);
    QPainter painter(&photo);
    painter.drawImage(
        QPoint(0, 0), covering,
        QRect(QPoint((covering.width() - storedPhotoSize.width()) / 2, (covering.height() - storedPhotoSize.height()) / 2),
              storedPhotoSize));
    painter.end();

    QByteArray bytes;
    for (int quality = 90; quality > 0; quality -= 10) {
        bytes.clear();
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        photo.save(&buffer, "JPEG", quality);
        if (bytes.size() <= storedPhotoBytes)
            break;
    }
    return bytes;
}

EmployeeWrite addEmployee(Database &db, const QString &name, const PhotoChange &photo, const RandomBelow &random)
{
    EmployeeWrite result;
    const QString trimmed = name.trimmed();
    db.transaction([&](int) {
        result = {};
        lockEmployees(db);
        result.refused = nameRefusal(db, trimmed, 0);
        if (!result.refused.isEmpty())
            return;
        const QString password = freePassword(db, random);
        result.id =
            db.exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5) VALUES (?, ?, ?, ?)")
                        .arg(TableName::Users, UsersField::Naam, UsersField::Paswoord, UsersField::Status, UsersField::Foto),
                    {trimmed, password, statusStopped, photoValue(photo.value_or(QByteArray()))})
                .lastInsertId.toInt();
    });
    return result;
}

EmployeeWrite changeEmployee(Database &db, int id, const QString &name, const PhotoChange &photo)
{
    EmployeeWrite result;
    const QString trimmed = name.trimmed();
    db.transaction([&](int) {
        result = {};
        if (!lockEmployees(db).contains(id))
            throw DbError(QStringLiteral("Werknemer %1 bestaat niet.").arg(id));
        result.refused = nameRefusal(db, trimmed, id);
        if (!result.refused.isEmpty())
            return;
        // Only the employee's own row: his time lines keep the name they were written
        // with, so that what was registered reads as it was.
        db.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?").arg(TableName::Users, UsersField::Naam, UsersField::Id),
                {trimmed, id});
        if (photo)
            db.exec(QStringLiteral("UPDATE %1 SET %2 = ?, %3 = COALESCE(%3, 0) + 1 WHERE %4 = ?")
                        .arg(TableName::Users, UsersField::Foto, UsersField::Fotoversie, UsersField::Id),
                    {photoValue(*photo), id});
        result.id = id;
    });
    return result;
}

EmployeeWrite setService(Database &db, int id, Service service)
{
    EmployeeWrite result;
    db.transaction([&](int) {
        result = {};
        // Under the employee's lock, which every start and stop of the floor takes
        // too: a start that commits first makes him working, and he stays in service;
        // one that comes after finds him out of service and is set aside.
        const SqlResult found =
            db.exec(QStringLiteral("SELECT %1, BINARY %2 = ?, %3 IS NOT NULL FROM %4 WHERE %5 = ? FOR UPDATE")
                        .arg(UsersField::Naam, UsersField::Status, UsersField::UitDienst, TableName::Users, UsersField::Id),
                    {statusWorking, id});
        if (found.rows.isEmpty())
            throw DbError(QStringLiteral("Werknemer %1 bestaat niet.").arg(id));
        const QString name = found.rows.first().at(0).toString();
        const bool working = found.rows.first().at(1).toBool();
        const bool out = found.rows.first().at(2).toBool();
        if (out == (service == Service::Out)) {
            result.id = id;
            return;
        }
        if (service == Service::Out) {
            if (working) {
                result.refused = QStringLiteral("%1 is aan het werk. Stop eerst zijn werk; dan kan hij uit dienst.").arg(name);
                return;
            }
            db.exec(QStringLiteral("UPDATE %1 SET %2 = NOW() WHERE %3 = ?")
                        .arg(TableName::Users, UsersField::UitDienst, UsersField::Id),
                    {id});
        } else {
            // Back among those in service, his name must again be his alone; the
            // other names are locked so that no newcomer takes it meanwhile.
            lockEmployees(db);
            if (!nameRefusal(db, name, id).isEmpty()) {
                result.refused = QStringLiteral("Er is al een werknemer in dienst met de naam %1. Geef een van beiden "
                                                "eerst een andere naam.")
                                     .arg(name);
                return;
            }
            db.exec(QStringLiteral("UPDATE %1 SET %2 = NULL WHERE %3 = ?")
                        .arg(TableName::Users, UsersField::UitDienst, UsersField::Id),
                    {id});
        }
        result.id = id;
    });
    return result;
}

EmployeeDialog::EmployeeDialog(const QString &title, const QString &name, bool hasPhoto, Save save, QWidget *parent)
    : QDialog(parent), m_save(std::move(save))
{
    setWindowTitle(title);
    auto *column = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    m_name = new QLineEdit(name, this);
    m_name->setObjectName(QStringLiteral("EdNaam"));
    m_name->setMaxLength(nameSize());
    m_name->setMinimumWidth(260);
    // The form makes the caption the box's label and buddy.
    form->addRow(QStringLiteral("&Naam"), m_name);

    auto *photoRow = new QHBoxLayout;
    m_file = new QLineEdit(this);
    m_file->setObjectName(QStringLiteral("EdFoto"));
    m_file->setPlaceholderText(hasPhoto ? QStringLiteral("huidige foto blijft") : QStringLiteral("geen foto"));
    photoRow->addWidget(m_file, 1);
    auto *choose = new QPushButton(QStringLiteral("&Kies foto..."), this);
    choose->setObjectName(QStringLiteral("BtnKiesFoto"));
    connectGuarded(choose, &QPushButton::clicked, this, &EmployeeDialog::chooseFile);
    photoRow->addWidget(choose);
    auto *none = new QPushButton(QStringLiteral("&Geen foto"), this);
    none->setObjectName(QStringLiteral("BtnGeenFoto"));
    connectGuarded(none, &QPushButton::clicked, this, &EmployeeDialog::noPhoto);
    photoRow->addWidget(none);
    form->addRow(QStringLiteral("&Foto"), photoRow);
    // A row holding a layout gets no buddy of its own; the caption leads to the file.
    if (auto *label = qobject_cast<QLabel *>(form->labelForField(photoRow)))
        label->setBuddy(m_file);
    column->addLayout(form);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&Bewaar"));
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("BtnOK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("&Annuleer"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("BtnCancel"));
    connectGuarded(buttons, &QDialogButtonBox::accepted, this, &EmployeeDialog::saveClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons);
    m_name->setFocus();
}

void EmployeeDialog::chooseFile()
{
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Kies een foto"), m_file->text(),
                                                      QStringLiteral("Foto's (*.jpg *.jpeg *.png)"));
    if (file.isEmpty())
        return;
    m_file->setText(QDir::toNativeSeparators(file));
    m_removePhoto = false;
}

void EmployeeDialog::noPhoto()
{
    m_file->clear();
    m_file->setPlaceholderText(QStringLiteral("geen foto"));
    m_removePhoto = true;
}

void EmployeeDialog::saveClick()
{
    PhotoChange photo;
    const QString file = m_file->text().trimmed();
    if (!file.isEmpty()) {
        QString why;
        {
            BusyPointer busy;
            photo = photoForStorage(QDir::fromNativeSeparators(file), &why);
        }
        if (!photo) {
            QMessageBox::information(this, windowTitle(), why);
            m_file->setFocus();
            return;
        }
    } else if (m_removePhoto) {
        photo = QByteArray();
    }

    QString refused;
    {
        BusyPointer busy;
        refused = m_save(m_name->text(), photo);
    }
    if (!refused.isEmpty()) {
        QMessageBox::information(this, windowTitle(), refused);
        m_name->setFocus();
        return;
    }
    m_photo = photo;
    accept();
}

} // namespace tavisko
