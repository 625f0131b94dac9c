/*
 * Shows the preview of an employee file as a table, one row per line of the file, with a summary,
 * and lets the user import it. The constructor builds the widgets and fills them through
 * showPreview, which also stores the preview that importClick hands to writeImport. When
 * writeImport refuses, the fresh preview it returns replaces the shown one and the dialog stays
 * open. Otherwise the dialog closes accepted.
 */
#include "admin/ImportDialog.h"

#include "widgets/BusyPointer.h"
#include "widgets/Guard.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tavisko {

ImportDialog::ImportDialog(Database &db, ImportPreview preview, QWidget *parent)
    : QDialog(parent), m_db(db), m_preview(std::move(preview))
{
    setWindowTitle(QStringLiteral("Werknemers importeren"));
    auto *column = new QVBoxLayout(this);
    auto *file = new QLabel(QStringLiteral("Bestand: %1").arg(QDir::toNativeSeparators(m_preview.file)), this);
    file->setObjectName(QStringLiteral("LblBestand"));
    column->addWidget(file);

    auto *caption = new QLabel(QStringLiteral("&Regels van het bestand"), this);
    column->addWidget(caption);
    m_lines = new QTableWidget(0, 4, this);
    m_lines->setObjectName(QStringLiteral("GridRegels"));
    m_lines->setHorizontalHeaderLabels(
        {QStringLiteral("Regel"), QStringLiteral("Naam"), QStringLiteral("Uitkomst"), QStringLiteral("Reden")});
    m_lines->verticalHeader()->hide();
    // The last column, Reden, takes whatever width the three fixed columns (60, 200 and 100)
    // leave.
    m_lines->horizontalHeader()->setStretchLastSection(true);
    m_lines->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lines->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_lines->setWordWrap(false);
    m_lines->setColumnWidth(0, 60);
    m_lines->setColumnWidth(1, 200);
    m_lines->setColumnWidth(2, 100);
    m_lines->setMinimumSize(760, 360);
    // The caption's &R mnemonic moves the focus to the table.
    caption->setBuddy(m_lines);
    // A table takes no name from its label.
    m_lines->setAccessibleName(QStringLiteral("Regels van het bestand"));
    column->addWidget(m_lines, 1);

    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("LblSamenvatting"));
    column->addWidget(m_summary);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // The OK button is kept so that showPreview can enable or disable it.
    m_import = buttons->button(QDialogButtonBox::Ok);
    m_import->setText(QStringLiteral("&Importeren"));
    m_import->setObjectName(QStringLiteral("BtnOK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("&Annuleer"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("BtnCancel"));
    connectGuarded(buttons, &QDialogButtonBox::accepted, this, &ImportDialog::importClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons);

    showPreview(m_preview);
}

void ImportDialog::showPreview(const ImportPreview &preview)
{
    // Stores the shown preview as the one importClick writes, so a click after a refusal writes
    // the fresh preview and not the stale one.
    m_preview = preview;
    // Setting the row count first drops the rows a longer earlier preview left. setItem then
    // replaces every cell of the remaining rows, and the table owns the new items.
    m_lines->setRowCount(int(preview.lines.size()));
    for (int i = 0; i < preview.lines.size(); ++i) {
        const ImportLine &line = preview.lines.at(i);
        const QStringList cells{QString::number(line.row.line), line.row.name, outcomeText(line.outcome),
                                line.reasons.join(u' ')};
        for (int c = 0; c < cells.size(); ++c)
            m_lines->setItem(i, c, new QTableWidgetItem(cells.at(c)));
    }
    m_summary->setText(preview.summary());
    // With nothing to write, Importeren stays disabled.
    m_import->setEnabled(preview.writes());
}

void ImportDialog::importClick()
{
    ImportWrite written;
    {
        BusyPointer busy;
        written = writeImport(m_db, m_preview);
    }
    // A refused write leaves the dialog open on the employees as they are now, so the user can
    // check them and import again.
    if (!written.refused.isEmpty()) {
        showPreview(written.fresh);
        QMessageBox::information(this, windowTitle(), written.refused);
        return;
    }
    accept();
}

} // namespace tavisko
