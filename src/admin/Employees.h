#pragma once

#include "admin/PasswordGenerator.h"

#include <QByteArray>
#include <QDialog>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>

class QLineEdit;

namespace tavisko {

class Database;

// Employees as the office adds and renames them. Free functions without state; the
// caller owns the connection.

// The size a photo is stored at: twice the terminal's photo box, so that it stays
// sharp there and on the name cards, in the box's landscape proportions.
inline constexpr QSize storedPhotoSize{210, 172};
// The largest photo stored: the floor reads every photo of every employee.
inline constexpr qsizetype storedPhotoBytes = 100 * 1024;

// The picture in `file` (JPEG, PNG, any size) as it is stored: scaled to cover the
// stored size, its centre cut out, as a JPEG of at most storedPhotoBytes. Nothing
// when the file is no picture, with the reason in `why`.
std::optional<QByteArray> photoForStorage(const QString &file, QString *why);

// What becomes of an employee's photo: nothing kept as it is, an empty array no
// photo, else the stored bytes.
using PhotoChange = std::optional<QByteArray>;

// The outcome of adding or changing an employee: his id, or why nothing was written.
struct EmployeeWrite {
    int id = 0;
    QString refused;
};

// Adds an employee named `name` (trimmed; required and unique among the employees in
// service as the server compares names), stopped, with a password no employee holds, drawn as giveNewPassword draws
// it, all in one transaction. Throws DbError when the database fails.
EmployeeWrite addEmployee(Database &db, const QString &name, const PhotoChange &photo,
                          const RandomBelow &random = systemRandom());

// Renames employee `id` (same rules as a new name) and changes his photo, in one
// transaction. His time lines keep the name they were written with. Throws DbError
// when the database fails or the employee does not exist.
EmployeeWrite changeEmployee(Database &db, int id, const QString &name, const PhotoChange &photo);

// Whether an employee works here: in service, or out of service since he left.
enum class Service { In, Out };

// Puts employee `id` out of service (off the floor and the pick lists, nothing starts
// or stops him, his time lines kept) or back in service, in one transaction. Refused
// for an employee who is working, and for one whose name another employee in service
// now bears. Nothing is written when he already is as asked. Throws DbError when the
// database fails or the employee does not exist.
EmployeeWrite setService(Database &db, int id, Service service);

// Asks an employee's name and photo; "Bewaar" hands them to `save`, which writes them
// and returns why not when it refuses, and the dialog stays open to correct them.
class EmployeeDialog : public QDialog {
    Q_OBJECT
public:
    using Save = std::function<QString(const QString &name, const PhotoChange &photo)>;

    EmployeeDialog(const QString &title, const QString &name, bool hasPhoto, Save save, QWidget *parent = nullptr);

    // The photo written by the last save that was not refused, if it changed.
    const PhotoChange &savedPhoto() const { return m_photo; }

private:
    void chooseFile();
    void noPhoto();
    void saveClick();

    Save m_save;
    QLineEdit *m_name;
    QLineEdit *m_file;
    bool m_removePhoto = false;
    PhotoChange m_photo;
};

} // namespace tavisko
