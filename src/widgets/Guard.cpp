/*
 * Catches DbError before std::exception so a database failure shows its userText; any other
 * standard exception shows what(), read in the local 8-bit encoding. Other exception types are not
 * caught.
 */
#include "widgets/Guard.h"

#include "db/DbError.h"

#include <QApplication>
#include <QMessageBox>

namespace tavisko {

bool guarded(QWidget *parent, const std::function<void()> &action)
{
    try {
        action();
        return true;
    } catch (const DbError &error) {
        QMessageBox::critical(parent, QApplication::applicationDisplayName(), error.userText());
    } catch (const std::exception &error) {
        QMessageBox::critical(parent, QApplication::applicationDisplayName(), QString::fromLocal8Bit(error.what()));
    }
    return false;
}

} // namespace tavisko
