#pragma once

#include <QObject>

namespace tavisko {

// Turns each small letter a to z typed into the boxes it watches into its capital, as
// the key arrives; every other character passes unchanged, and pasted text is not
// touched. The box handles the changed key as its own, so selection, undo and
// overwrite work as for any key. Install with installEventFilter; owned by its parent.
class CapitalsTyping : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace tavisko
