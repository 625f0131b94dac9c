#pragma once

#include <QList>
#include <QWidget>

#include <array>

class QAbstractButton;

namespace tavisko {

class TableDataset;
struct DataSource;

enum class NavButton { First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel, Refresh };

// A row of picture-only buttons acting on a table dataset: move to the first, prior,
// next and last record, append, delete, edit, post, cancel and read the records anew.
// Each button's hint text ("Eerste record", "Vorig record", ...) is its accessible
// name, and shows as its hint when the navigator is made with hints. Moves, Insert and
// Refresh save a pending change first, as moving does in every bound control. Delete
// asks "Record verwijderen?" and deletes only on Yes (neither Enter nor Escape says
// yes). Buttons are enabled as the dataset's state allows; failures show in the
// general error box. Borrows the data source's dataset.
class DbNavigator : public QWidget {
    Q_OBJECT
public:
    DbNavigator(const DataSource &source, QList<NavButton> buttons, bool hints, QWidget *parent = nullptr);

    // nullptr when the button is not shown.
    QAbstractButton *button(NavButton which) const;

private:
    void act(NavButton which);
    bool confirmDelete();
    void updateButtons();

    TableDataset *m_table; // null over a query: every button disabled
    std::array<QAbstractButton *, 10> m_buttons{};
};

} // namespace tavisko
