#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tavisko {

class TableDataset;

// The administrator password prompt that guards the administration window. Created
// per use and shown modally; closes with Accepted only when the entry is the stored
// administrator password (data/AdminPassword) exactly: letter case counts and nothing
// is trimmed. A wrong entry keeps the window open for the next try. Reads the
// defaults dataset at each confirmation and keeps no copy; writes nothing. Borrows the
// dataset. Sizes in pixels.
class TFormPAS : public QDialog {
    Q_OBJECT
public:
    explicit TFormPAS(const TableDataset &defaults, QWidget *parent = nullptr);

    // What was typed; after Accepted, the administrator password.
    QString enteredPassword() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
    void BitBtn2Click();

    const TableDataset &m_defaults;
    QPushButton *BitBtn2;
    QPushButton *BitBtn1;
    QLabel *Label1;
    QLineEdit *Edit1;
};

} // namespace tavisko
