#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;

namespace tavisko {

// Asks for an administrator's new password, typed twice and at least six characters
// long: with his name, for the first administrator (Choose) or another one (Add); or
// after his current password, to change his own (Change). Input that fails these
// rules is refused at once; what passes goes to `save`, which writes it and returns
// why not when it refuses (a name or password taken, a wrong current password). A
// refusal is said in a message and what was typed is kept to correct it. Passwords
// are taken as typed, blanks included.
class AdminPasswordDialog : public QDialog {
    Q_OBJECT
public:
    enum class Purpose { Choose, Add, Change };
    static constexpr int minimumLength = 6;
    // The name (empty for Change), the current password (empty unless Change) and the
    // new password.
    using Save = std::function<QString(const QString &name, const QString &current, const QString &password)>;

    AdminPasswordDialog(Purpose purpose, Save save, const QString &name = QString(), QWidget *parent = nullptr);

private:
    // What is wrong with the input before it is saved, or an empty text.
    QString refusal() const;
    void confirm();

    Save m_save;
    QLineEdit *m_name = nullptr;    // Choose and Add only
    QLineEdit *m_current = nullptr; // Change only
    QLineEdit *m_new;
    QLineEdit *m_again;
};

} // namespace tavisko
