#pragma once

#include <QLabel>

namespace tavisko {

// A one-line label that shows its text cut with "…" to the width its layout gives
// it, and never asks for more: whatever a record holds (a name of fifty wide
// letters), the window around it keeps its size. The accessible name stays the
// whole text.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(const QString &text = QString(), QWidget *parent = nullptr);

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;
    // The text as it is drawn now.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace tavisko
