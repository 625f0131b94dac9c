/*
 * Builds a row of tool buttons from the kinds table, indexed by NavButton, and routes each click
 * through act, which runs the dataset call under guarded with a busy pointer. Delete takes its own
 * path: an optional delete check, the confirmation box, the check again, then cancel and remove.
 * After every action, and on each current, reset or pending change of the table, updateButtons
 * sets every shown button's enabled state from whether the dataset is open or empty, its bof, eof
 * and state, and whether a change is pending. Without a table dataset no action runs and all
 * buttons stay disabled.
 */
#include "widgets/DbNavigator.h"

#include "db/DataSource.h"
#include "db/TableDataset.h"
#include "widgets/BusyPointer.h"
#include "widgets/Guard.h"
#include "widgets/Pictures.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QToolButton>

namespace tavisko {

namespace {
// One entry per button: the suffix of its object name, its hint text and its picture.
struct Kind {
    const char *name;
    const char *hint;
    Picture picture;
};

// By NavButton.
constexpr Kind kinds[] = {
    {"First", "Eerste record", Picture::First}, {"Prior", "Vorig record", Picture::Prior},
    {"Next", "Volgend record", Picture::Next},  {"Last", "Laatste record", Picture::Last},
    {"Insert", "Toevoegen", Picture::Add},      {"Delete", "Verwijderen", Picture::Remove},
    {"Edit", "Bewerken", Picture::Edit},        {"Post", "Opslaan", Picture::Ok},
    {"Cancel", "Cancel ", Picture::Cancel},     {"Refresh", "Vernieuwen", Picture::Refresh},
};
// kinds is indexed by int(NavButton), so the build fails if the enum gains a value without an
// entry; Refresh must stay the last value.
static_assert(std::size(kinds) == int(NavButton::Refresh) + 1);
}

DbNavigator::DbNavigator(const DataSource &source, QList<NavButton> buttons, NavHints hints, QWidget *parent)
    : QWidget(parent), m_table(qobject_cast<TableDataset *>(source.dataset))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // Buttons not listed stay null in m_buttons; a button listed twice gets two widgets, of which
    // m_buttons keeps the last.
    for (const NavButton which : buttons) {
        const Kind &kind = kinds[int(which)];
        auto *button = new QToolButton(this);
        button->setObjectName(QStringLiteral("Nav") + QLatin1String(kind.name));
        button->setIcon(picture(kind.picture));
        button->setIconSize(QSize(18, 18));
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        button->setAccessibleName(QString::fromUtf8(kind.hint));
        // The hint is always the accessible name; it becomes the tool tip only with
        // NavHints::Shown.
        if (hints == NavHints::Shown)
            button->setToolTip(QString::fromUtf8(kind.hint));
        connect(button, &QToolButton::clicked, this, [this, which] { act(which); });
        row->addWidget(button);
        m_buttons[int(which)] = button;
    }
    if (m_table) {
        connect(m_table, &Dataset::currentChanged, this, &DbNavigator::updateButtons);
        connect(m_table, &Dataset::reset, this, &DbNavigator::updateButtons);
        connect(m_table, &TableDataset::pendingChanged, this, &DbNavigator::updateButtons);
    }
    updateButtons();
}

QAbstractButton *DbNavigator::button(NavButton which) const
{
    return m_buttons[int(which)];
}

void DbNavigator::setDeleteCheck(DeleteCheck check)
{
    m_deleteCheck = std::move(check);
}

void DbNavigator::act(NavButton which)
{
    if (!m_table)
        return;
    if (which == NavButton::Delete) {
        // Runs outside the guarded block because it asks the user first and guards its own dataset
        // calls.
        deleteCurrent();
        updateButtons();
        return;
    }
    // A failure shows in the error box and skips the rest of the case; updateButtons below still
    // runs.
    guarded(this, [this, which] {
        const BusyPointer busy;
        switch (which) {
        case NavButton::First:
            // If postPending throws, the move is skipped, so a change that cannot be saved is
            // never left behind.
            m_table->postPending();
            m_table->first();
            break;
        case NavButton::Prior:
            m_table->postPending();
            m_table->prior();
            break;
        case NavButton::Next:
            m_table->postPending();
            m_table->next();
            break;
        case NavButton::Last:
            m_table->postPending();
            m_table->last();
            break;
        case NavButton::Insert:
            m_table->postPending();
            m_table->append();
            break;
        case NavButton::Delete: // asks first, in deleteCurrent
            break;
        case NavButton::Edit:
            // Edit, Post and Cancel act on the pending change itself, so they do not post first.
            m_table->edit();
            break;
        case NavButton::Post:
            m_table->post();
            break;
        case NavButton::Cancel:
            m_table->cancel();
            break;
        case NavButton::Refresh:
            m_table->postPending();
            m_table->refresh();
            break;
        }
    });
    // A move that finds no record beyond sets bof or eof without announcing a move.
    updateButtons();
}

void DbNavigator::deleteCurrent()
{
    // Deleting a record being appended is dropping it: nothing stored can use it.
    const bool appending = m_table->state() == TableDataset::State::Insert;
    // The check reads what is stored under the key, never a change still pending.
    const QVariant key = m_table->currentKey();
    // Checked before asking, so a refused delete never shows the confirmation box.
    if (!appending && refused(key))
        return;
    // The answer may come minutes after the question, when what the check found no
    // longer holds.
    if (!confirmDelete() || (!appending && refused(key)))
        return;
    // For an appended record cancel alone drops it; for a stored one cancel discards its pending
    // edit before remove.
    guarded(this, [this, appending] {
        const BusyPointer busy;
        // A pending edit goes with the record it was for.
        m_table->cancel();
        if (!appending)
            m_table->remove();
    });
}

bool DbNavigator::refused(const QVariant &key)
{
    if (!m_deleteCheck)
        return false;
    std::optional<QString> reason;
    // A check that throws shows the error box and counts as a refusal, so nothing is deleted when
    // the check cannot be made.
    if (!guarded(this, [&] {
            const BusyPointer busy;
            reason = m_deleteCheck(key);
        }))
        return true;
    if (!reason)
        return false;
    // The reason is shown as information, not as an error.
    QMessageBox::information(this, QApplication::applicationDisplayName(), *reason);
    return true;
}

bool DbNavigator::confirmDelete()
{
    QMessageBox box(QMessageBox::Question, QApplication::applicationDisplayName(), QStringLiteral("Record verwijderen?"),
                    QMessageBox::Yes | QMessageBox::No, this);
    // One stray tap on a touch screen, or a stray Enter, must not remove a record.
    box.setDefaultButton(QMessageBox::No);
    // Closing the box with Escape also answers No, so exec returns anything but Yes.
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void DbNavigator::updateButtons()
{
    const bool open = m_table && m_table->isOpen();
    const TableDataset::State state = open ? m_table->state() : TableDataset::State::Inactive;
    const bool pending = open && m_table->hasPendingChange();
    const bool record = open && !m_table->isEmpty();
    // The order must follow NavButton, as kinds does. Example: an open, empty table in Browse with
    // nothing pending enables only Insert and Refresh, since Delete needs a record or Insert state
    // and Edit needs a record.
    const bool enabled[] = {
        record && !m_table->bof(),                      // First
        record && !m_table->bof(),                      // Prior
        record && !m_table->eof(),                      // Next
        record && !m_table->eof(),                      // Last
        open,                                           // Insert
        record || state == TableDataset::State::Insert, // Delete
        record && state == TableDataset::State::Browse, // Edit
        pending,                                        // Post
        pending,                                        // Cancel
        open,                                           // Refresh
    };
    // Skips the null slots of buttons that are not shown.
    for (int i = 0; i < int(m_buttons.size()); ++i) {
        if (m_buttons[i])
            m_buttons[i]->setEnabled(enabled[i]);
    }
}

} // namespace tavisko
