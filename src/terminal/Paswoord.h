#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tavisko {

// The administrator password prompt that guards the administration window. Created
// per use and shown modally; closes with Accepted only when `accepts` takes the entry
// exactly as typed (letter case counts, nothing is trimmed), which it checks at each
// confirmation. A wrong entry keeps the window open for the next try. Sizes in pixels.
class TFormPAS : public QDialog {
    Q_OBJECT
public:
    // Whether an entry opens the administration; may take a moment, and throw DbError.
    using Accepts = std::function<bool(const QString &typed)>;

    explicit TFormPAS(Accepts accepts, QWidget *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
    void BitBtn2Click();

    Accepts m_accepts;
    QPushButton *BitBtn2;
    QPushButton *BitBtn1;
    QLabel *Label1;
    QLineEdit *Edit1;
};

} // namespace tavisko
