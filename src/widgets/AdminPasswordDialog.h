#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;

namespace tavisko {

// Asks for a new administrator password, typed twice and at least six characters
// long: to choose the first one (Choose), or to change it, after the current one
// (Change), which `currentMatches` checks. Accepts only input that passes; says what
// is wrong in a message and keeps what was typed otherwise. Writes nothing: the caller
// stores newPassword(). Passwords are taken as typed, blanks included.
class AdminPasswordDialog : public QDialog {
    Q_OBJECT
public:
    enum class Purpose { Choose, Change };
    static constexpr int minimumLength = 6;

    AdminPasswordDialog(Purpose purpose, std::function<bool(const QString &)> currentMatches, QWidget *parent = nullptr);

    QString newPassword() const;

private:
    // What is wrong with the input, or an empty text when it may be stored.
    QString refusal() const;
    void confirm();

    std::function<bool(const QString &)> m_currentMatches;
    QLineEdit *m_current = nullptr; // Change only
    QLineEdit *m_new;
    QLineEdit *m_again;
};

} // namespace tavisko
