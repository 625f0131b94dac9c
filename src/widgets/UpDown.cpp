/*
 * Builds two stacked arrow tool buttons that share the widget and turn every click, including
 * auto-repeated ones, into clicked(+1) or clicked(-1).
 */
#include "widgets/UpDown.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace tavisko {

UpDown::UpDown(const QString &name, QWidget *parent) : QWidget(parent)
{
    setObjectName(name);
    auto *arrows = new QVBoxLayout(this);
    arrows->setContentsMargins(0, 0, 0, 0);
    arrows->setSpacing(0);
    // Takes name by reference; the lambda is used only while the constructor runs.
    const auto arrow = [this, arrows, &name](Qt::ArrowType type, const QString &suffix, const QString &accessibleName, int step) {
        auto *button = new QToolButton(this);
        button->setObjectName(name + suffix);
        button->setAccessibleName(accessibleName);
        button->setArrowType(type);
        button->setAutoRepeat(true);
        // A tap on an arrow leaves the focus where it was, in the box it steps.
        button->setFocusPolicy(Qt::NoFocus);
        // Expanding in both directions lets the two arrows share the widget's height instead of
        // keeping their own small size.
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        arrows->addWidget(button);
        // Each button captures its own step by value, so the signal tells which arrow fired.
        connect(button, &QToolButton::clicked, this, [this, step] { emit clicked(step); });
        return button;
    };
    m_up = arrow(Qt::UpArrow, QStringLiteral("Up"), QStringLiteral("Hoger"), 1);
    m_down = arrow(Qt::DownArrow, QStringLiteral("Down"), QStringLiteral("Lager"), -1);
}

} // namespace tavisko
