/*
 * Replaces QLabel's painting with a single elided line and reports zero width in its size hints,
 * so the text never widens the layout while the height still follows the font.
 */
#include "widgets/ElidedLabel.h"

#include <QPainter>
#include <QStyle>

namespace tavisko {

ElidedLabel::ElidedLabel(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    // Ignored lets the layout give any width, also less than the hint.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

QSize ElidedLabel::minimumSizeHint() const
{
    return {0, QLabel::minimumSizeHint().height()};
}

QSize ElidedLabel::sizeHint() const
{
    return {0, QLabel::sizeHint().height()};
}

QString ElidedLabel::shownText() const
{
    // Elides to the contents rectangle, so the frame and margins are left out of the width.
    return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

void ElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawFrame(&painter);
    style()->drawItemText(&painter, contentsRect(), int(alignment()), palette(), isEnabled(), shownText(), foregroundRole());
}

} // namespace tavisko
