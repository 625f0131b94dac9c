#pragma once

#include <QList>
#include <QVariant>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class QAbstractButton;

namespace tavisko {

class TableDataset;
struct DataSource;

enum class NavButton { First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel, Refresh };
// Whether the buttons show their hint texts when the pointer rests on them.
enum class NavHints { Shown, Hidden };

// A row of picture-only buttons acting on a table dataset: move to the first, prior,
// next and last record, append, delete, edit, post, cancel and read the records anew.
// Each button's hint text ("Eerste record", "Vorig record", ...) is its accessible
// name, and shows as its hint when the navigator is made with hints shown. Moves, Insert and
// Refresh save a pending change first, as moving does in every bound control. Delete
// asks "Record verwijderen?" and deletes only on Yes (neither Enter nor Escape says
// yes); a delete check, where one is set, may refuse it with its reason. Buttons are
// enabled as the dataset's state allows; failures show in the general error box.
// Borrows the data source's dataset.
class DbNavigator : public QWidget {
    Q_OBJECT
public:
    DbNavigator(const DataSource &source, QList<NavButton> buttons, NavHints hints, QWidget *parent = nullptr);

    // nullptr when the button is not shown.
    QAbstractButton *button(NavButton which) const;

    // Why the stored record with this key may not be deleted, in the words the user
    // reads, or nullopt when it may. May throw DbError.
    using DeleteCheck = std::function<std::optional<QString>(const QVariant &key)>;
    // Asked before "Record verwijderen?" and again once it is answered, right before
    // the delete; a reason is shown and nothing is deleted. Not asked for a record
    // being appended, which only is dropped.
    void setDeleteCheck(DeleteCheck check);

private:
    void act(NavButton which);
    void deleteCurrent();
    // Shows the check's reason when there is one.
    bool refused(const QVariant &key);
    bool confirmDelete();
    void updateButtons();

    TableDataset *m_table; // null over a query: every button disabled
    std::array<QAbstractButton *, 10> m_buttons{};
    DeleteCheck m_deleteCheck;
};

} // namespace tavisko
